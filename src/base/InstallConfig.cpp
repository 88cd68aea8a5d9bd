#include "InstallConfig.h"

#include "RegularFile.h"

#include <QFile>
#include <QList>

InstallConfig InstallConfig::Parse(const QByteArray& text)
{
    return Parse(text, InstallConfig());
}

InstallConfig InstallConfig::Parse(const QByteArray& text, const InstallConfig& base)
{
    InstallConfig cfg = base;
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
        } else if (key == "child_code")
            cfg.childCode = QString::fromUtf8(value);
        else if (key == "db_password")
            cfg.dbPassword = value;
    }
    return cfg;
}

InstallConfig InstallConfig::Load(const QString& path)
{
    return Load(QStringList{path});
}

InstallConfig InstallConfig::Load(const QStringList& paths)
{
    InstallConfig cfg;
    for (const QString& path : paths) {
        // A settings file is a few lines; a FIFO or a device in its place is not read.
        QByteArray text;
        if (RegularFile::ReadAll(path, 1024 * 1024, &text).IsOk()) {
            cfg = Parse(text, cfg);
            cfg.loaded = true;
        }
    }
    return cfg;
}

InstallConfig InstallConfig::FromCurrentDirectory()
{
    return Load(QStringLiteral("mirelo.conf"));
}
