#include "PathRelocation.h"

#include "Gbk.h"
#include "ProgressFile.h"
#include "RegularFile.h"

namespace PathRelocation {

namespace {

bool IsRegular(const QByteArray& gbkPath)
{
    return RegularFile::Is(QString::fromUtf8(Gbk::ToLocalPath(gbkPath)));
}

} // namespace

QByteArray Relocate(const QByteArray& stored, const QByteArray& appDir, const QByteArray& folder)
{
    // '/' is never the second byte of a GBK character, so a byte search is safe.
    const qsizetype slash = stored.lastIndexOf('/');
    if (stored.isEmpty() || slash < 0 || slash + 1 == stored.size() || IsRegular(stored))
        return stored;
    const qsizetype before = slash > 0 ? stored.lastIndexOf('/', slash - 1) : -1;
    if (stored.mid(before + 1, slash - before - 1) != folder)
        return stored;
    const QByteArray current = appDir + '/' + folder + stored.mid(slash);
    return IsRegular(current) ? current : stored;
}

SettingsPaths Relocate(const SettingsPaths& paths, const QByteArray& appDir)
{
    SettingsPaths p;
    p.theme = Relocate(paths.theme, appDir, "theme");
    p.music = Relocate(paths.music, appDir, "bmusic");
    p.rightSound = Relocate(paths.rightSound, appDir, "bmusic");
    p.errorSound = Relocate(paths.errorSound, appDir, "bmusic");
    p.book = Relocate(paths.book, appDir, "book");
    return p;
}

int ReadMovedProgress(const QString& progressFile, const QByteArray& bookPath,
                      const QByteArray& appDir, int32_t* lesson)
{
    if (bookPath.isEmpty())
        return -1;
    return ProgressFile::FindFirst(
        progressFile,
        [&](const QByteArray& path) {
            return path != bookPath && Relocate(path, appDir, "book") == bookPath;
        },
        lesson);
}

} // namespace PathRelocation
