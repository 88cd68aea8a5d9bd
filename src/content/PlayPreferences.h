#pragma once
// The play's own preferences, kept apart from the fixed-size settings record in an INI file
// (the format Qt's QSettings writes): for now the writing mode, key "writing_mode" of group
// "[play]", "true" or "false". The file is read and replaced here rather than through
// QSettings, which would follow a symbolic link, wait on a FIFO and write in place: it is
// a state file like the others (RegularFile::ReadState, AtomicFile).
#include "FileError.h"

#include <QByteArray>
#include <QString>

namespace PlayPreferences {

// On only when the file says "true" (any case); a missing or unreadable file, or any
// other value, is off. *error tells a refused path (a link, a FIFO...).
bool ReadWritingMode(const QString& iniFile, FileError* error = nullptr);
// Stores the mode, keeping whatever else the file holds. False when it could not be
// written (why in *error); a file that cannot be read is not replaced.
bool WriteWritingMode(const QString& iniFile, bool on, FileError* error = nullptr);

// The same on the file's text: the value of writing_mode in [play], and the text with it
// set, every other line kept byte for byte.
bool WritingModeIn(const QByteArray& ini);
QByteArray WithWritingMode(const QByteArray& ini, bool on);

} // namespace PlayPreferences
