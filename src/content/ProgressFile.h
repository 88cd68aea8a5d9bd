#pragma once
// The progress file: one 132-byte record per textbook path, holding the lesson reached in
// that textbook. No header; records follow each other in the order the textbooks were
// first saved.
#include "AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

struct ProgressRecord {
    char szPath[128];  // the textbook path (GBK), zero-terminated, zero-filled
    int32_t nLesson;   // the lesson reached, from 0
};
static_assert(sizeof(ProgressRecord) == 132, "the progress record is 132 bytes on disk");

namespace ProgressFile {

constexpr int kRecordSize = 132;
constexpr int kPathField = 128;

// Whether a textbook path can be stored in a record (at most 127 bytes, no zero byte).
bool Fits(const QByteArray& path);

// A zero-filled record holding path (cut to the field when it does not fit) and lesson.
ProgressRecord MakeRecord(const QByteArray& path, int32_t lesson);

// The record's path: its bytes up to the first zero.
QByteArray PathOf(const ProgressRecord& record);

// The 132 bytes on disk (little-endian lesson number) and back.
QByteArray ToBytes(const ProgressRecord& record);
ProgressRecord FromBytes(const char* bytes);

// Looks up the record whose path equals record's path (byte for byte, case-sensitive).
// Returns 1 and fills record.nLesson when found, -1 when the file is missing, holds no such
// record, or the path is empty. A damaged tail shorter than a record is ignored.
// A symbolic link, FIFO, device or directory at the path is not read (*error NotRegular).
int Read(const QString& localFile, ProgressRecord& record, FileError* error = nullptr);

// The lesson of the first record whose path satisfies matches: 1 and *lesson set, or -1.
int FindFirst(const QString& localFile, const std::function<bool(const QByteArray& path)>& matches,
              int32_t* lesson, FileError* error = nullptr);

// Stores record: overwrites the record with the same path in place, or appends it. A path
// that does not fit, or an empty one, is not stored (Failed). The file is replaced as a
// whole (AtomicFile), so an interrupted write leaves the previous file; *error says why
// nothing was written (Ok after a write). The read, change and write happen under a lock
// of the folder, so two programs saving at once both keep their records.
enum class WriteResult { Overwritten, Appended, Failed };
WriteResult Write(const QString& localFile, const ProgressRecord& record,
                  const AtomicFile::FaultHook& fault = {}, FileError* error = nullptr);

} // namespace ProgressFile
