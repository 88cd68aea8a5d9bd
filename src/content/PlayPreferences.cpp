#include "PlayPreferences.h"

#include <QSettings>

namespace PlayPreferences {

namespace {

const QString kWritingMode = QStringLiteral("play/writing_mode");

} // namespace

bool ReadWritingMode(const QString& iniFile)
{
    const QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    // Read as text: a QVariant takes any string but "false" and "0" for true.
    return ini.value(kWritingMode).toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool WriteWritingMode(const QString& iniFile, bool on)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setValue(kWritingMode, on);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace PlayPreferences
