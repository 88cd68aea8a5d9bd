#include "InstallConfig.h"

#include <QFile>
#include <QList>

InstallConfig InstallConfig::Parse(const QByteArray& text)
{
    InstallConfig cfg;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "display_switch")
            cfg.displaySwitch = value != "0";
        else if (key == "web_host") {
            QString host = QString::fromUtf8(value);
            while (host.endsWith('/'))
                host.chop(1);
            cfg.webHost = host;
        } else if (key == "db_password")
            cfg.dbPassword = value;
    }
    return cfg;
}

InstallConfig InstallConfig::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    InstallConfig config = Parse(file.readAll());
    config.loaded = true;
    return config;
}

InstallConfig InstallConfig::FromCurrentDirectory()
{
    return Load(QStringLiteral("mirelo.conf"));
}
