#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// Where the package puts the data and the installation settings, seen from the directory
// of the executable: set by the build from its install directories ("../share/mirelo" and
// "../../etc/mirelo/mirelo.conf" for /usr).
#if !defined(MIRELO_DATA_FROM_BIN) || !defined(MIRELO_CONFIG_FROM_BIN)
#error "src/base/CMakeLists.txt defines the install locations"
#endif

namespace {

const QString kConfigName = QStringLiteral("mirelo.conf");
// A directory holds the program's data when it holds the stroke-order database.
const QString kDataMarker = QStringLiteral("hz.mdb");

std::optional<AppPaths>& Installed()
{
    static std::optional<AppPaths> paths;
    return paths;
}

QString Clean(const QString& path)
{
    return QDir::cleanPath(path);
}

} // namespace

AppPaths AppPaths::Portable(const QString& dir)
{
    AppPaths p;
    p.m_layout = Layout::Portable;
    p.m_dataDir = Clean(dir);
    p.m_stateDir = p.m_dataDir;
    p.m_configFiles = {QDir(p.m_dataDir).filePath(kConfigName)};
    return p;
}

AppPaths AppPaths::Decide(const Environment& env)
{
    const QDir bin(env.executableDir);
    const QString installedData = Clean(bin.filePath(env.dataFromBin));
    if (!env.executableDir.isEmpty() && !env.dataFromBin.isEmpty()
        && QFileInfo::exists(QDir(installedData).filePath(kDataMarker))) {
        AppPaths p;
        p.m_layout = Layout::Installed;
        p.m_dataDir = installedData;
        p.m_stateDir = Clean(env.userDataDir);
        p.m_configFiles = {Clean(bin.filePath(env.configFromBin)),
                           Clean(QDir(env.userConfigDir).filePath(QStringLiteral("mirelo/") + kConfigName))};
        return p;
    }
    AppPaths p = Portable(env.currentDir);
    if (env.isWritable && !env.isWritable(p.m_dataDir))
        p.m_stateDir = Clean(env.userDataDir);
    return p;
}

AppPaths::Environment AppPaths::SystemEnvironment()
{
    Environment env;
    env.currentDir = QDir::currentPath();
    // Known before the application object exists, unlike QCoreApplication's own.
    env.executableDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    env.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    env.userConfigDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    env.dataFromBin = QStringLiteral(MIRELO_DATA_FROM_BIN);
    env.configFromBin = QStringLiteral(MIRELO_CONFIG_FROM_BIN);
    env.isWritable = [](const QString& dir) {
        return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
    };
    return env;
}

bool AppPaths::Install(const AppPaths& paths)
{
    Installed() = paths;
    bool ok = QDir::setCurrent(paths.m_dataDir);
    if (paths.m_stateDir != paths.m_dataDir && (paths.m_stateDir.isEmpty() || !QDir().mkpath(paths.m_stateDir)))
        ok = false;
    return ok;
}

bool AppPaths::CanWriteState(const AppPaths& paths)
{
    if (paths.m_stateDir.isEmpty())
        return false;
    const QByteArray dir = QFile::encodeName(paths.m_stateDir);
    struct stat st {};
    return ::stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.constData(), W_OK | X_OK) == 0;
}

void AppPaths::Uninstall()
{
    Installed().reset();
}

AppPaths AppPaths::Current()
{
    if (Installed())
        return *Installed();
    return Portable(QDir::currentPath());
}

QString AppPaths::DataFile(const QString& relative) const
{
    return QDir(m_dataDir).filePath(relative);
}

QString AppPaths::StateFile(const QString& name) const
{
    return QDir(m_stateDir).filePath(name);
}

AppPaths AppPaths::InProfile(const QString& folderName) const
{
    AppPaths p = *this;
    p.m_sharedStateDir = SharedStateDir();
    p.m_profileFolder = folderName;
    p.m_stateDir = Clean(QDir(p.m_sharedStateDir).filePath(QStringLiteral("profiles/") + folderName));
    return p;
}
