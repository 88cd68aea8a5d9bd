#pragma once
// The play's own preferences, kept apart from the fixed-size settings record in an INI file
// (Qt's INI format), in group "[play]", "true" or "false": the writing mode
// ("writing_mode"), and the adults' lock on the teaching switches ("lock_switches").
#include <QString>

namespace PlayPreferences {

// On only when the file says "true"; a missing or unreadable file, or any other value, is
// off.
bool ReadWritingMode(const QString& iniFile);
// Stores the mode, keeping whatever else the file holds. False when it could not be written.
bool WriteWritingMode(const QString& iniFile, bool on);
// The same for the lock on the teaching switches.
bool ReadSwitchLock(const QString& iniFile);
bool WriteSwitchLock(const QString& iniFile, bool on);

} // namespace PlayPreferences
