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

// A byte that begins a character of a lesson: 0xA1 to 0xFD.
inline bool IsLeadByte(unsigned char c) { return c >= 0xA1 && c <= 0xFD; }

// The entries of a textbook's content, in order (each at most kMaxEntryBytes bytes, never
// ending inside a double-byte character).
QList<QByteArray> Entries(const QByteArray& content);

// Reads entry n (from 0) of the textbook at localPath. Returns 1 and the entry, or -1 when
// the file cannot be opened or has no such entry.
int ReadEntry(const QString& localPath, int32_t n, QByteArray* entry);

// The characters an entry puts on count buttons, each two GBK bytes, in order.
QList<QByteArray> Characters(const QByteArray& entry, int count);

} // namespace LessonText
