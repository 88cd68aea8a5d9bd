#pragma once
// Files the program reads as data (textbooks, themes, music and sounds) must be regular
// files: opening a FIFO waits for a writer, and a device such as /dev/zero never ends.
// State files (settings, progress, preferences, the review book) are stricter still: a
// symbolic link is refused too, so a link planted in a shared folder cannot point a write
// or a read at another account's file.
#include "FileError.h"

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

// The whole regular file at localPath, which must hold at most maxBytes (TooLarge
// otherwise, bytes left empty). Symbolic links are followed.
FileError ReadAll(const QString& localPath, qint64 maxBytes, QByteArray* bytes);

// The same for a state file: the last part of the path must not be a symbolic link.
FileError ReadState(const QString& localPath, qint64 maxBytes, QByteArray* bytes);

// What stands at a state file's path, without following a link: Ok for a regular file,
// Missing for nothing, NotRegular for anything else.
FileError StateKind(const QString& localPath);

} // namespace RegularFile
