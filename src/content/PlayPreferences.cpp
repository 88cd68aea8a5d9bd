#include "PlayPreferences.h"

#include <QSettings>

namespace PlayPreferences {

namespace {

const QString kWritingMode = QStringLiteral("play/writing_mode");
const QString kSwitchLock = QStringLiteral("play/lock_switches");

bool ReadFlag(const QString& iniFile, const QString& key)
{
    const QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    // Read as text: a QVariant takes any string but "false" and "0" for true.
    return ini.value(key).toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool WriteFlag(const QString& iniFile, const QString& key, bool on)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setValue(key, on);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace

bool ReadWritingMode(const QString& iniFile)
{
    return ReadFlag(iniFile, kWritingMode);
}

bool WriteWritingMode(const QString& iniFile, bool on)
{
    return WriteFlag(iniFile, kWritingMode, on);
}

bool ReadSwitchLock(const QString& iniFile)
{
    return ReadFlag(iniFile, kSwitchLock);
}

bool WriteSwitchLock(const QString& iniFile, bool on)
{
    return WriteFlag(iniFile, kSwitchLock, on);
}

} // namespace PlayPreferences
