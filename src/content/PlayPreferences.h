#pragma once
// The play's own preferences, kept apart from the fixed-size settings record in an INI file
// (the format Qt's QSettings writes), each "true" or "false" under a key of group
// "[play]": the writing mode ("writing_mode") and the adults' lock on the teaching
// switches ("lock_switches"), and three options an adult sets by hand, off unless the file
// says "true": "慢慢演示" (the demonstration's pieces glide to their places), "摆对位置" (a
// piece dropped near its place lies there, one dropped far goes home) and "清楚颜色" (piece
// colours kept apart and standing out, a steady, wider hint). The file is read and replaced here rather than through
// QSettings, which would follow a symbolic link, wait on a FIFO and write in place: it is
// a state file like the others (RegularFile::ReadState, AtomicFile).
#include "FileError.h"

#include <QByteArray>
#include <QString>

namespace PlayPreferences {

inline constexpr char kWritingMode[] = "writing_mode";
inline constexpr char kSwitchLock[] = "lock_switches";

// A flag of [play]: on only when the file says "true" (any case); a missing or unreadable
// file, or any other value, is off. *error tells a refused path (a link, a FIFO...).
bool ReadFlag(const QString& iniFile, const QByteArray& key, FileError* error = nullptr);
// Stores a flag, keeping whatever else the file holds. False when it could not be written
// (why in *error); a file that cannot be read is not replaced.
bool WriteFlag(const QString& iniFile, const QByteArray& key, bool on, FileError* error = nullptr);

bool ReadWritingMode(const QString& iniFile, FileError* error = nullptr);
bool WriteWritingMode(const QString& iniFile, bool on, FileError* error = nullptr);
bool ReadSwitchLock(const QString& iniFile, FileError* error = nullptr);
bool WriteSwitchLock(const QString& iniFile, bool on, FileError* error = nullptr);

// The same on the file's text: the value of a flag in [play], and the text with it set,
// every other line kept byte for byte.
bool FlagIn(const QByteArray& ini, const QByteArray& key);
QByteArray WithFlag(const QByteArray& ini, const QByteArray& key, bool on);
bool WritingModeIn(const QByteArray& ini);
QByteArray WithWritingMode(const QByteArray& ini, bool on);

enum class Option { SlowDemonstration, PlacementCheck, ClearColours };
// The key of an option in group "[play]".
QString OptionKey(Option option);
bool ReadOption(const QString& iniFile, Option option, FileError* error = nullptr);

} // namespace PlayPreferences
