#pragma once
// Textbook files: each whitespace-separated entry is one lesson; the characters of a lesson
// are the double-byte characters of its entry, other bytes (numbering, punctuation) are
// passed over.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace LessonText {

// The longest entry kept; the rest of a longer entry is passed over.
constexpr int kMaxEntryBytes = 18;
// A textbook is read up to this many bytes; what lies beyond is not part of it.
constexpr qint64 kMaxTextbookBytes = 1024 * 1024;

// A byte that begins a character of a lesson: 0xA1 to 0xFD.
inline bool IsLeadByte(unsigned char c) { return c >= 0xA1 && c <= 0xFD; }

// The entries of a textbook's content, in order (each at most kMaxEntryBytes bytes, never
// ending inside a double-byte character).
QList<QByteArray> Entries(const QByteArray& content);

// Reads entry n (from 0) of the textbook at localPath. Returns 1 and the entry, or -1 when
// the file cannot be opened, is no regular file, or has no such entry.
int ReadEntry(const QString& localPath, int32_t n, QByteArray* entry);

// The number of lessons of the textbook at localPath; -1 when it cannot be read.
int EntryCount(const QString& localPath);

// A stored lesson number as one of the textbook's lessons: never below 0, and never beyond
// the last lesson of a textbook that has any (count -1 or 0: nothing to clamp to above).
int32_t ClampLesson(int32_t lesson, int count);

// The characters an entry puts on count buttons, each two GBK bytes, in order. A GBK
// character that cannot begin a lesson character (lead byte 0x81 to 0xA0 or 0xFE) is passed
// over whole, so that its second byte is not taken for the start of the next one.
QList<QByteArray> Characters(const QByteArray& entry, int count);

} // namespace LessonText
