// Where the program reads its data and writes its state: the portable program directory,
// a read-only one, and the installed layout of the package.
#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Restores the current directory and forgets installed paths, whatever a test did.
struct Restore {
    QString dir = QDir::currentPath();
    ~Restore()
    {
        AppPaths::Uninstall();
        QDir::setCurrent(dir);
    }
};

} // namespace

class TestAppPaths : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString T(const QString& rel) const { return m_tmp.filePath(rel); }

    // A portable program directory, an unpacked package and an unrelated executable.
    AppPaths::Environment Env(const QString& cwd, const QString& exe, bool writable) const
    {
        AppPaths::Environment env;
        env.currentDir = T(cwd);
        env.executableDir = T(exe);
        env.userDataDir = T("home/.local/share/mirelo");
        env.userConfigDir = T("home/.config");
        env.dataFromBin = QStringLiteral("../share/mirelo");
        env.configFromBin = QStringLiteral("../../etc/mirelo/mirelo.conf");
        env.isWritable = [writable](const QString&) { return writable; };
        return env;
    }

private slots:
    void initTestCase()
    {
        // As the program names itself: the user's directory is called after it.
        QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
        QVERIFY(m_tmp.isValid());
        Touch(T("prog/hz.mdb"));
        Touch(T("root/usr/share/mirelo/hz.mdb"));
        QVERIFY(QDir().mkpath(T("root/usr/bin")));
        QVERIFY(QDir().mkpath(T("other/bin")));
        QVERIFY(QDir().mkpath(T("home")));
    }

    void decide_data()
    {
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("configs");
        const QString user = QStringLiteral("home/.local/share/mirelo");
        const QStringList installedConfigs{QStringLiteral("root/etc/mirelo/mirelo.conf"),
                                           QStringLiteral("home/.config/mirelo/mirelo.conf")};
        QTest::newRow("portable program directory")
            << "prog" << "prog" << true << false << "prog" << "prog" << QStringList{"prog/mirelo.conf"};
        QTest::newRow("read-only program directory: state in the user's directory")
            << "prog" << "prog" << false << false << "prog" << user << QStringList{"prog/mirelo.conf"};
        QTest::newRow("installed: state per user even where the data is writable")
            << "home" << "root/usr/bin" << true << true << "root/usr/share/mirelo" << user << installedConfigs;
        QTest::newRow("installed program started inside a program directory")
            << "prog" << "root/usr/bin" << true << true << "root/usr/share/mirelo" << user << installedConfigs;
        QTest::newRow("an executable without installed data beside it")
            << "prog" << "other/bin" << true << false << "prog" << "prog" << QStringList{"prog/mirelo.conf"};
        QTest::newRow("no data anywhere: the current directory, as ever")
            << "home" << "other/bin" << true << false << "home" << "home" << QStringList{"home/mirelo.conf"};
    }
    void decide()
    {
        QFETCH(QString, cwd);
        QFETCH(QString, exe);
        QFETCH(bool, writable);
        QFETCH(bool, installed);
        QFETCH(QString, data);
        QFETCH(QString, state);
        QFETCH(QStringList, configs);
        const AppPaths p = AppPaths::Decide(Env(cwd, exe, writable));
        QCOMPARE(p.IsInstalled(), installed);
        QCOMPARE(p.DataDir(), T(data));
        QCOMPARE(p.StateDir(), T(state));
        QStringList expected;
        for (const QString& c : configs)
            expected << T(c);
        QCOMPARE(p.ConfigFiles(), expected);
        QCOMPARE(p.DataFile(QStringLiteral("cur/on.ani")), T(data) + QStringLiteral("/cur/on.ani"));
        QCOMPARE(p.StateFile(QStringLiteral("xxjd.cfg")), T(state) + QStringLiteral("/xxjd.cfg"));
    }

    // The user's directories as the desktop names them.
    void systemEnvironment_data()
    {
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("userData");
        QTest::addColumn<QString>("userConfig");
        QTest::newRow("defaults below HOME") << QByteArray() << QByteArray()
                                             << "home/.local/share/mirelo" << "home/.config";
        QTest::newRow("XDG variables") << QByteArray("xdg/data") << QByteArray("xdg/config")
                                       << "xdg/data/mirelo" << "xdg/config";
    }
    void systemEnvironment()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, configHome);
        QFETCH(QString, userData);
        QFETCH(QString, userConfig);
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(T("home")));
        if (dataHome.isEmpty()) {
            qunsetenv("XDG_DATA_HOME");
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_DATA_HOME", QFile::encodeName(T(QString::fromLatin1(dataHome))));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(T(QString::fromLatin1(configHome))));
        }
        const AppPaths::Environment env = AppPaths::SystemEnvironment();
        qputenv("HOME", home);
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(env.userDataDir, T(userData));
        QCOMPARE(env.userConfigDir, T(userConfig));
        QCOMPARE(env.currentDir, QDir::currentPath());
        QCOMPARE(env.executableDir, QCoreApplication::applicationDirPath());
        QVERIFY(env.isWritable(T("home")));
    }

    void currentFollowsTheDirectoryUntilInstalled()
    {
        Restore restore;
        QDir::setCurrent(T("prog"));
        QCOMPARE(AppPaths::Current().DataDir(), T("prog"));
        QDir::setCurrent(T("home"));
        QCOMPARE(AppPaths::Current().StateDir(), T("home"));

        const AppPaths installed = AppPaths::Decide(Env("home", "root/usr/bin", true));
        QVERIFY(!QFileInfo::exists(installed.StateDir()));
        QVERIFY(AppPaths::Install(installed));
        // The data directory is current, the user's directory exists, and both stay so.
        QCOMPARE(QDir::currentPath(), T("root/usr/share/mirelo"));
        QVERIFY(QFileInfo(installed.StateDir()).isDir());
        QDir::setCurrent(T("prog"));
        QVERIFY(AppPaths::Current().IsInstalled());
        QCOMPARE(AppPaths::Current().StateDir(), installed.StateDir());

        AppPaths::Uninstall();
        QCOMPARE(AppPaths::Current().DataDir(), T("prog"));
    }

    void installReportsAStateDirectoryThatCannotBeMade()
    {
        Restore restore;
        AppPaths::Environment env = Env("home", "root/usr/bin", true);
        Touch(T("blocked"));
        env.userDataDir = T("blocked/mirelo"); // below a plain file
        const AppPaths p = AppPaths::Decide(env);
        QVERIFY(!AppPaths::Install(p));
        QCOMPARE(AppPaths::Current().StateDir(), T("blocked/mirelo")); // a write fails visibly
    }

    void stateFolderThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("writable");
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("below a plain file") << "below a file" << false;
        QTest::newRow("a file in its place") << "file" << false;
        QTest::newRow("a loop of links") << "loop" << false;
        QTest::newRow("no folder named (HOME unset)") << "unnamed" << false;
        QTest::newRow("read-only") << "read-only" << false;
    }
    void stateFolderThatCannotBeWritten()
    {
        QFETCH(QString, kind);
        QFETCH(bool, writable);
        Restore restore;
        QTemporaryDir dir;
        AppPaths::Environment env = Env("home", "root/usr/bin", true);
        const QString state = dir.filePath(QStringLiteral("state"));
        env.userDataDir = state;
        if (kind == QLatin1String("below a file")) {
            Touch(state);
            env.userDataDir = state + QStringLiteral("/mirelo");
        } else if (kind == QLatin1String("file")) {
            Touch(state);
        } else if (kind == QLatin1String("loop")) {
            QVERIFY(QFile::link(state, state));
        } else if (kind == QLatin1String("unnamed")) {
            env.userDataDir.clear();
        } else if (kind == QLatin1String("read-only")) {
            if (::geteuid() == 0)
                QSKIP("root writes into a read-only folder");
            QVERIFY(QDir().mkpath(state));
            QVERIFY(QFile::setPermissions(state, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const AppPaths p = AppPaths::Decide(env);
        AppPaths::Install(p);
        QCOMPARE(AppPaths::CanWriteState(p), writable);
        QFile::setPermissions(state, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void aChildsFolderLiesInTheChosenStateDirectory_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("state");
        QTest::newRow("portable") << true << "prog";
        QTest::newRow("read-only program directory") << false << "home/.local/share/mirelo";
    }
    void aChildsFolderLiesInTheChosenStateDirectory()
    {
        QFETCH(bool, writable);
        QFETCH(QString, state);
        const AppPaths base = AppPaths::Decide(Env("prog", "prog", writable));
        const AppPaths child = base.InProfile(QStringLiteral("child2"));
        QCOMPARE(child.StateDir(), T(state + "/profiles/child2"));
        QCOMPARE(child.StateFile(QStringLiteral("tamocf.cfg")), T(state + "/profiles/child2/tamocf.cfg"));
        QCOMPARE(child.SharedStateDir(), T(state));
        QCOMPARE(child.ProfileFolder(), QStringLiteral("child2"));
        // The data, the settings files and the layout are the run's own.
        QCOMPARE(child.DataDir(), base.DataDir());
        QCOMPARE(child.ConfigFiles(), base.ConfigFiles());
        QCOMPARE(child.GetLayout(), base.GetLayout());
        // Without a child the shared state directory is the state directory.
        QCOMPARE(base.SharedStateDir(), base.StateDir());
        QCOMPARE(base.ProfileFolder(), QString());
        // Another child of the same run: from the shared directory, not inside the first.
        QCOMPARE(child.InProfile(QStringLiteral("child3")).StateDir(), T(state + "/profiles/child3"));
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
