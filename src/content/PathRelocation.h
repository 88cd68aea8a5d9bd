#pragma once
// The settings and progress records hold absolute paths. When the program directory has been
// moved or copied, a stored path into its book, theme or bmusic folder names a file that is
// no longer there, while the same file lies in that folder of the current directory: such a
// path is read as the current one, and the records are written with it afterwards.
#include "SettingsRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace PathRelocation {

// stored itself when it names a regular file, is empty, or does not lie in a folder called
// folder; otherwise appDir + "/" + folder + "/" + its file name when that is a regular file,
// else stored unchanged. Paths are GBK.
QByteArray Relocate(const QByteArray& stored, const QByteArray& appDir, const QByteArray& folder);

// The five paths of a settings record: the theme in "theme", music and sounds in "bmusic",
// the textbook in "book".
SettingsPaths Relocate(const SettingsPaths& paths, const QByteArray& appDir);

// Looks in the progress file for the record of bookPath stored under a path that relocates
// to it (the first such record). Returns 1 and sets lesson, or -1.
int ReadMovedProgress(const QString& progressFile, const QByteArray& bookPath,
                      const QByteArray& appDir, int32_t* lesson);

} // namespace PathRelocation
