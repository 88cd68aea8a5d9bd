#pragma once
// Replaces a whole file so that it is either the old file or the new one, never a mix: the
// bytes go to a temporary file in the same directory, every write is checked, the file is
// flushed to the disk and its size checked, and only then is it renamed over the old file
// and the directory flushed. A crash, a full disk or a power cut leaves the old file.
//
// The path itself is replaced, never what it points to: a symbolic link, a FIFO, a device
// or a directory standing at the path is refused (NotRegular) and left alone.
#include "FileError.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace AtomicFile {

// The points at which a write can be interrupted.
enum class Step {
    Open,   // before the temporary file is created
    Write,  // after the first half of the bytes went to the temporary file
    Commit, // after all bytes were written, before the flush and rename
    Sync,   // the flush of the temporary file to the disk
    Rename, // the rename over the old file
};

// Tests interrupt a write here: returning false makes that step fail (as an I/O error).
using FaultHook = std::function<bool(Step)>;

// Writes data as the whole new content of path (a local file name). On failure the old
// file is untouched and no temporary file is left.
FileError Write(const QString& path, const QByteArray& data, const FaultHook& fault = {});

// Tests make the system calls of every write fail: the function returns the errno value a
// step fails with (ENOSPC for a full disk), 0 to let it run. An empty function ends that.
void SetFailureForTests(std::function<int(Step)> failure);

} // namespace AtomicFile
