#include "PlayPreferences.h"

#include <QSettings>

namespace PlayPreferences {

namespace {

const QString kWritingMode = QStringLiteral("play/writing_mode");

bool ReadFlag(const QString& iniFile, const QString& key)
{
    const QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    // Read as text: a QVariant takes any string but "false" and "0" for true.
    return ini.value(key).toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool ReadWritingMode(const QString& iniFile)
{
    return ReadFlag(iniFile, kWritingMode);
}

QString OptionKey(Option option)
{
    switch (option) {
    case Option::SlowDemonstration:
        return QStringLiteral("慢慢演示");
    case Option::PlacementCheck:
        return QStringLiteral("摆对位置");
    case Option::ClearColours:
        break;
    }
    return QStringLiteral("清楚颜色");
}

bool ReadOption(const QString& iniFile, Option option)
{
    return ReadFlag(iniFile, QStringLiteral("play/") + OptionKey(option));
}

bool WriteWritingMode(const QString& iniFile, bool on)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setValue(kWritingMode, on);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace PlayPreferences
