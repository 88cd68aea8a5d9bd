#include "SettingsStore.h"

#include "Gbk.h"
#include "LearningRecord.h"
#include "PathRelocation.h"
#include "PlayPreferences.h"
#include "ProgressFile.h"

#include <QDir>

namespace {

QString LocalFile(const QByteArray& gbkPath)
{
    return QString::fromUtf8(Gbk::ToLocalPath(gbkPath));
}

// The settings record's path fields hold 127 bytes and a zero.
constexpr int kProgramDirLimit = 128;

} // namespace

SettingsStore::SettingsStore(const AppPaths& paths) : m_paths(paths) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::takeProgramDir()
{
    const QString dataDir = m_paths.DataDir();
    QByteArray dir = Gbk::FromUnicode(dataDir);
    if (dir.size() >= kProgramDirLimit || Gbk::ToUnicode(dir) != dataDir)
        dir = ".";
    m_programDir = dir;
}

QString SettingsStore::programFile(const char* name) const
{
    return LocalFile((m_programDir.isEmpty() ? QByteArray(".") : m_programDir) + '/' + name);
}

QString SettingsStore::stateFile(const char* name) const
{
    return m_paths.StateDir() != m_paths.DataDir() ? m_paths.StateFile(QLatin1String(name))
                                                   : LocalFile(m_programDir + '/' + name);
}

QByteArray SettingsStore::stateFolder() const
{
    return m_paths.StateDir() != m_paths.DataDir() ? Gbk::FromUnicode(m_paths.StateDir()) : m_programDir;
}

bool SettingsStore::read()
{
    SettingsRecord record = SettingsFile::Empty();
    // Read where the run is (the program directory is the current one) or in the state
    // directory.
    const QString file = m_paths.StateDir() != m_paths.DataDir()
        ? m_paths.StateFile(QStringLiteral("tamocf.cfg"))
        : QStringLiteral("tamocf.cfg");
    FileError error;
    const bool read = SettingsFile::Read(file, record, &error);
    tell(m_notices.ReadFailed(file, error));
    m_recordBytes = SettingsFile::ToBytes(record);
    return read;
}

SettingsPaths SettingsStore::storedPaths() const
{
    return PathRelocation::Relocate(SettingsFile::Paths(record()), m_programDir);
}

SettingsPaths SettingsStore::defaultPaths() const
{
    return SettingsFile::Defaults(m_programDir);
}

bool SettingsStore::write(SettingsRecord switches, const SettingsPaths& paths, FileError* error) const
{
    SettingsFile::SetPaths(switches, paths, defaultPaths());
    return SettingsFile::Write(stateFile("tamocf.cfg"), switches, {}, error);
}

void SettingsStore::tellSaveFailed(const QString& file, const FileError& error) const
{
    tell(m_notices.SaveFailed(file, error));
}

void SettingsStore::tell(const QString& text) const
{
    if (m_tell && !text.isEmpty())
        m_tell(text);
}

int SettingsStore::readProgress(const QByteArray& bookPath, int32_t* lesson) const
{
    if (!ProgressFile::Fits(bookPath))
        return -1;
    ProgressRecord record = ProgressFile::MakeRecord(bookPath, 0);
    const QString file = stateFile("xxjd.cfg");
    FileError error;
    int found = ProgressFile::Read(file, record, &error);
    tell(m_notices.ReadFailed(file, error));
    if (found != 1)
        found = PathRelocation::ReadMovedProgress(file, bookPath, m_programDir, &record.nLesson);
    if (found == 1)
        *lesson = record.nLesson;
    return found;
}

ProgressFile::WriteResult SettingsStore::writeProgress(const QByteArray& bookPath, int32_t lesson) const
{
    // Cut, the path would name another file.
    if (!ProgressFile::Fits(bookPath))
        return ProgressFile::WriteResult::Failed;
    const QString file = stateFile("xxjd.cfg");
    FileError error;
    const ProgressFile::WriteResult written = ProgressFile::Write(file, ProgressFile::MakeRecord(bookPath, lesson), {}, &error);
    tell(m_notices.SaveFailed(file, error));
    return written;
}

bool SettingsStore::writingMode() const
{
    const QString file = stateFile("mirelo.ini");
    FileError error;
    const bool on = PlayPreferences::ReadWritingMode(file, &error);
    tell(m_notices.ReadFailed(file, error));
    return on;
}

void SettingsStore::setWritingMode(bool on) const
{
    const QString file = stateFile("mirelo.ini");
    FileError error;
    PlayPreferences::WriteWritingMode(file, on, &error);
    tell(m_notices.SaveFailed(file, error));
}

QString SettingsStore::sharedStateFile(const char* name) const
{
    if (m_paths.ProfileFolder().isEmpty())
        return stateFile(name);
    return QDir(m_paths.SharedStateDir()).filePath(QLatin1String(name));
}

bool SettingsStore::switchesLocked() const
{
    return PlayPreferences::ReadSwitchLock(sharedStateFile("mirelo.ini"));
}

bool SettingsStore::setSwitchesLocked(bool on) const
{
    return PlayPreferences::WriteSwitchLock(sharedStateFile("mirelo.ini"), on);
}

LearningRecord& SettingsStore::learningRecord()
{
    if (!m_learningRecord)
        m_learningRecord = std::make_unique<LearningRecord>(LocalFile(stateFolder()));
    return *m_learningRecord;
}
