#pragma once
// Where the program reads its data and writes its state. Decided once at start-up
// (Detect + Install in main); every reader and writer of these files asks this unit.
//
//   data directory    read only: hz.mdb, book/, theme/, bmusic/, cur/, fonts/, help.html,
//                     首页帮助.txt. It is also the current directory for the whole run, so
//                     m_szAppDir and the paths stored in the settings record keep naming it.
//   state directory   written by the program: tamocf.cfg, xxjd.cfg, record.db, mirelo.ini.
//                     Write only through StateFile(): its formats stay those of the portable
//                     program directory, byte for byte, wherever it lies.
//   config files      the installation settings (mirelo.conf), read in order, a later file
//                     overriding the keys it sets (InstallConfig::Load).
//
// Two layouts:
//   Portable   (build/program/): the directory current at start holds everything. State
//              stays there when the directory is writable; otherwise it goes to the user's
//              data directory. Settings: mirelo.conf of that directory only.
//   Installed  the executable in <prefix>/bin with its data in <prefix>/share/mirelo, as the
//              package puts them (found relative to the executable, so an unpacked package
//              works where it lies). State always goes to the user's data directory
//              (QStandardPaths::AppDataLocation: $XDG_DATA_HOME/mirelo, by default
//              ~/.local/share/mirelo), even for an account that could write the data: each
//              account keeps its own progress and the package's files stay as installed.
//              Settings: /etc/mirelo/mirelo.conf, then $XDG_CONFIG_HOME/mirelo/mirelo.conf.
#include <QString>
#include <QStringList>

#include <functional>

class AppPaths {
public:
    enum class Layout { Portable, Installed };

    // What the decision looks at; SystemEnvironment() reads it from the running process.
    struct Environment {
        QString currentDir;     // absolute
        QString executableDir;  // absolute
        QString userDataDir;    // QStandardPaths::AppDataLocation
        QString userConfigDir;  // QStandardPaths::GenericConfigLocation
        // Where the package puts the data directory and the system's mirelo.conf, relative
        // to the executable's directory (the build's install directories).
        QString dataFromBin;
        QString configFromBin;
        std::function<bool(const QString& dir)> isWritable;
    };

    // The portable layout of one directory, state kept in it.
    static AppPaths Portable(const QString& dir);
    static AppPaths Decide(const Environment& env);
    // Needs the application name "mirelo" (set in main before anything else).
    static Environment SystemEnvironment();
    static AppPaths Detect() { return Decide(SystemEnvironment()); }

    // Makes paths the process's own (Current()), makes its data directory current and
    // creates its state directory when missing. Returns false when the data directory
    // cannot be entered or the state directory cannot be made; the paths are installed all
    // the same, so a failing write shows as it would in a read-only program directory.
    static bool Install(const AppPaths& paths);
    // Whether the state directory is a folder the program can write into (false for one
    // that is missing, a file, a loop of links, read-only, or unnamed when HOME is unset).
    static bool CanWriteState(const AppPaths& paths);
    // Back to no installed paths (tests).
    static void Uninstall();
    // The paths installed at start-up. Before Install (tests, tools) the portable layout of
    // the directory current at the call, which is what every file name meant before this
    // unit existed. A window that must keep its start directory takes a copy at start-up.
    static AppPaths Current();

    Layout GetLayout() const { return m_layout; }
    bool IsInstalled() const { return m_layout == Layout::Installed; }
    QString DataDir() const { return m_dataDir; }
    QString StateDir() const { return m_stateDir; }
    QStringList ConfigFiles() const { return m_configFiles; }
    // An absolute path below the data directory ("cur/normal.ani", "fonts").
    QString DataFile(const QString& relative) const;
    // An absolute path in the state directory ("tamocf.cfg").
    QString StateFile(const QString& name) const;

    // The same paths with the state of one child: the state directory becomes the folder
    // `profiles/<folderName>` of the state directory chosen above, which stays reachable
    // as SharedStateDir() (the list of children, the adults' settings). folderName is a
    // name the program made itself, never a child's name.
    AppPaths InProfile(const QString& folderName) const;
    // The state directory the layout chose, whether or not a child's folder is in use.
    QString SharedStateDir() const { return m_sharedStateDir.isEmpty() ? m_stateDir : m_sharedStateDir; }
    // The child's folder name; empty without one.
    QString ProfileFolder() const { return m_profileFolder; }

private:
    Layout m_layout = Layout::Portable;
    QString m_dataDir;
    QString m_stateDir;
    QStringList m_configFiles;
    QString m_sharedStateDir; // empty: the state directory itself
    QString m_profileFolder;
};
