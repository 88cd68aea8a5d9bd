#pragma once
// What the program keeps for the user between runs, and where: the settings record
// ("tamocf.cfg", the switches and five paths), the lesson reached in each textbook
// ("xxjd.cfg"), the play preferences ("mirelo.ini") and the learning record. No widget:
// the window hands it what to store and applies what it reads.
#include "AppPaths.h"
#include "ProgressFile.h"
#include "SettingsRecord.h"
#include "StateNotices.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class LearningRecord;

class SettingsStore {
public:
    explicit SettingsStore(const AppPaths& paths);
    ~SettingsStore();

    // The paths of the run (taken again at start-up), and the program directory in GBK as
    // the record's paths are built from it.
    void setPaths(const AppPaths& paths) { m_paths = paths; }
    const AppPaths& paths() const { return m_paths; }
    // The data directory; "." (the same directory, which stays current) when a 128-byte
    // path field could not hold it or GBK cannot spell it.
    void takeProgramDir();
    void setProgramDir(const QByteArray& gbkDir) { m_programDir = gbkDir; }
    const QByteArray& programDir() const { return m_programDir; }
    // A file of the program directory as a local file name.
    QString programFile(const char* name) const;

    // A file written for the user: in the state directory when the run keeps its state
    // apart from its data, otherwise in the program directory as it always was.
    QString stateFile(const char* name) const;
    // That folder (GBK).
    QByteArray stateFolder() const;

    // Where a state file's problem is told (once each, in Chinese); untold without it.
    void setTeller(std::function<void(const QString&)> tell) { m_tell = std::move(tell); }

    // Reads the settings file: false (and a record of zeros) when there is none.
    bool read();
    // The 672 bytes as read (zeros where the file was short or missing).
    const QByteArray& recordBytes() const { return m_recordBytes; }
    SettingsRecord record() const { return SettingsFile::FromBytes(m_recordBytes); }
    // The paths of the record read, relocated when the program directory has moved.
    SettingsPaths storedPaths() const;
    // The paths without a settings file.
    SettingsPaths defaultPaths() const;
    // The textbook of the settings file read at start-up (empty when none was read).
    void setStoredBookPath(const QByteArray& path) { m_storedBookPath = path; }
    const QByteArray& storedBookPath() const { return m_storedBookPath; }
    // Writes the switches of `switches` with the paths (a path a field cannot hold is
    // replaced by that field's default): false when the file could not be written, and
    // *error says why.
    bool write(SettingsRecord switches, const SettingsPaths& paths, FileError* error = nullptr) const;
    // Tells a failed save of a state file (a refused path, a full disk...).
    void tellSaveFailed(const QString& file, const FileError& error) const;

    // The lesson stored for a textbook: 1 and *lesson set, or -1 (also for a path the
    // record cannot hold). A record of a moved program directory counts.
    int readProgress(const QByteArray& bookPath, int32_t* lesson) const;
    // A path the record cannot hold is not stored (Failed).
    ProgressFile::WriteResult writeProgress(const QByteArray& bookPath, int32_t lesson) const;

    bool writingMode() const;
    void setWritingMode(bool on) const;
    // The adults' lock on the teaching switches: one for every child of the computer, in
    // the preferences file of the shared state directory (the state directory itself when
    // no child's folder is in use).
    bool switchesLocked() const;
    bool setSwitchesLocked(bool on) const;
    QString sharedStateFile(const char* name) const;

    // The learning record of the state folder, opened on first use.
    LearningRecord& learningRecord();

private:
    void tell(const QString& text) const;

    AppPaths m_paths;
    std::function<void(const QString&)> m_tell;
    mutable StateNotices m_notices; // each problem with a state file is told once
    QByteArray m_programDir;
    QByteArray m_recordBytes;
    QByteArray m_storedBookPath;
    std::unique_ptr<LearningRecord> m_learningRecord;
};
