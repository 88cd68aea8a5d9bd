#pragma once
// Replaces a whole file so that it is either the old file or the new one, never a mix: the
// bytes go to a temporary file in the same directory, which is flushed to the disk and then
// renamed over the old file. A crash, a full disk or a power cut leaves the old file.
#include <QByteArray>
#include <QString>

#include <functional>

namespace AtomicFile {

// The points at which a write can be interrupted.
enum class Step {
    Open,   // before the temporary file is created
    Write,  // after the first half of the bytes went to the temporary file
    Commit, // after all bytes were written, before the flush and rename
};

// Tests interrupt a write here: returning false makes that step fail.
using FaultHook = std::function<bool(Step)>;

// Writes data as the whole new content of path (a local file name). Returns false when
// anything failed; the old file is then untouched.
bool Write(const QString& path, const QByteArray& data, const FaultHook& fault = {});

} // namespace AtomicFile
