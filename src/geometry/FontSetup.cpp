#include "FontSetup.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>

#include <fontconfig/fontconfig.h>

namespace FontSetup {

bool RegisterProgramFonts(const QString& dir)
{
    QDir folder(dir);
    if (!folder.exists())
        return false;
    FcConfig* config = FcConfigGetCurrent(); // never pass null to the parser below
    if (!config)
        return false;
    bool ok = true;
    const QByteArray path = QFile::encodeName(folder.absolutePath());
    if (!FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(path.constData())))
        ok = false;
    const QStringList confs = folder.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name);
    for (const QString& name : confs) {
        QByteArray text;
        if (!RegularFile::ReadAll(folder.filePath(name), 1024 * 1024, &text).IsOk()) {
            ok = false;
            continue;
        }
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.constData()), FcTrue))
            ok = false;
    }
    return ok;
}

} // namespace FontSetup
