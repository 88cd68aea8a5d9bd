#pragma once
// The play's own preferences, kept apart from the fixed-size settings record in an INI file
// (Qt's INI format), each in group "[play]", "true" or "false": the writing mode (key
// "writing_mode", written by the program), and two switches an adult sets by hand, both off
// unless the file says "true": "慢慢演示" (the demonstration's pieces glide to their places)
// and "摆对位置" (a piece dropped near its place lies there, one dropped far goes home), and
// "清楚颜色" (piece colours kept apart and standing out, a steady, wider hint).
#include <QString>

namespace PlayPreferences {

// On only when the file says "true"; a missing or unreadable file, or any other value, is
// off.
bool ReadWritingMode(const QString& iniFile);
// Stores the mode, keeping whatever else the file holds. False when it could not be written.
bool WriteWritingMode(const QString& iniFile, bool on);

enum class Option { SlowDemonstration, PlacementCheck, ClearColours };
// The key of an option in group "[play]".
QString OptionKey(Option option);
// On only when the file says "true", as for the writing mode.
bool ReadOption(const QString& iniFile, Option option);

} // namespace PlayPreferences
