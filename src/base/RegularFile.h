#pragma once
// Files the program reads as data (textbooks, themes, music and sounds) must be regular
// files: opening a FIFO waits for a writer, and a device such as /dev/zero never ends.
#include <QByteArray>
#include <QString>

class QFile;

namespace RegularFile {

// Whether localPath names a regular file (following symbolic links).
bool Is(const QString& localPath);

// Opens file for reading when localPath is a regular file; false (file closed) for anything
// else. The check is made on the opened descriptor, and the open itself never waits.
bool Open(QFile& file, const QString& localPath);

// At most maxBytes from the start of the regular file at localPath; false when it is no
// regular file or cannot be opened.
bool ReadHead(const QString& localPath, qint64 maxBytes, QByteArray* bytes);

} // namespace RegularFile
