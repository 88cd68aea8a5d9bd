// The installed program: its data read-only below <prefix>/share/mirelo, each account's
// settings and progress in that account's own data directory, the installation settings
// from the system and then from the user; and a program directory that cannot be written.
#include "AppPaths.h"
#include "MainWindow.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "SettingsRecord.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Every entry below dir with its size and modification time: what a run must leave alone.
QStringList Listing(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        out << QStringLiteral("%1 %2 %3").arg(fi.filePath()).arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

// Copies the assembled program directory's data (not the executable, its settings or any
// state) to dir.
void CopyProgramData(const QString& dir)
{
    const QDir src(QStringLiteral(MIRELO_PROGRAM_DIR));
    QDirIterator it(src.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = src.relativeFilePath(from);
        if (rel == QLatin1String("mirelo") || rel == QLatin1String("mirelo.conf")
            || rel == QLatin1String("tamocf.cfg") || rel == QLatin1String("xxjd.cfg"))
            continue;
        QDir().mkpath(QFileInfo(dir + QLatin1Char('/') + rel).path());
        QFile::copy(from, dir + QLatin1Char('/') + rel);
    }
}

qint32 LessonOf(const QByteArray& progress) { return qFromLittleEndian<qint32>(progress.constData() + 128); }

// An unpacked package in a temporary root, and the homes of the accounts that use it.
struct Installation {
    QTemporaryDir tmp;
    QString root() const { return tmp.filePath(QStringLiteral("root")); }
    QString data() const { return root() + QStringLiteral("/usr/share/mirelo"); }
    QString home(const char* account) const { return tmp.filePath(QString::fromLatin1(account)); }
    QString userData(const char* account) const { return home(account) + QStringLiteral("/.local/share/mirelo"); }

    Installation()
    {
        CopyProgramData(data());
        QDir().mkpath(root() + QStringLiteral("/usr/bin"));
        QDir().mkpath(root() + QStringLiteral("/etc/mirelo"));
        QFile::copy(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf"), root() + QStringLiteral("/etc/mirelo/mirelo.conf"));
    }
    AppPaths::Environment Env(const char* account) const
    {
        AppPaths::Environment env = AppPaths::SystemEnvironment();
        env.currentDir = home(account);
        env.executableDir = root() + QStringLiteral("/usr/bin");
        env.userDataDir = userData(account);
        env.userConfigDir = home(account) + QStringLiteral("/.config");
        env.dataFromBin = QStringLiteral("../share/mirelo");
        env.configFromBin = QStringLiteral("../../etc/mirelo/mirelo.conf");
        QDir().mkpath(home(account));
        return env;
    }
};

// One start of the program with the paths it decides, up to the posted start help.
struct Run {
    QString previousDir = QDir::currentPath();
    FakeServices fs;
    std::unique_ptr<MainWindow> dlg;
    QStringList modals;

    explicit Run(const AppPaths::Environment& env, const DisplayMode& screen = {})
    {
        AppPaths::Install(AppPaths::Decide(env));
        fs.display.current = screen;
        dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::Load(AppPaths::Current().ConfigFiles()));
        fs.dialogs.run = [this](QDialog& d) {
            modals << QString::fromLatin1(d.metaObject()->className());
            return 1;
        };
        dlg->setUp();
        QCoreApplication::processEvents();
    }
    ~Run()
    {
        dlg.reset();
        AppPaths::Uninstall();
        QDir::setCurrent(previousDir);
    }
    QByteArray storedBook() const
    {
        return SettingsFile::PathOf(SettingsFile::FromBytes(
            ReadWholeFile(AppPaths::Current().StateFile(QStringLiteral("tamocf.cfg")))).szBookPath);
    }
};

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT
private slots:
    void eachAccountKeepsItsOwnLessonAndSettings()
    {
        Installation inst;
        const QStringList untouched = Listing(inst.root());
        const QByteArray book = Gbk::FromUnicode(inst.data()) + Gbk::FromUtf8("/book/基础篇.txt");
        {
            Run a(inst.Env("anna"));
            QVERIFY(a.dlg->settings().paths().IsInstalled());
            QCOMPARE(a.dlg->settings().programDir(), Gbk::FromUnicode(inst.data()));
            QCOMPARE(a.modals, QStringList{"StartHelp"});
            QVERIFY(a.fs.messages.shown.isEmpty()); // the database opened with the system's key
            QVERIFY(!a.dlg->StrokeOrder().isEmpty());
            QVERIFY(a.dlg->Cursor(MainWindow::CursorKind::Normal)); // the cursors and the theme from the data directory
            QVERIFY(!a.dlg->ThemeBitmap().isNull());
            a.dlg->OnNextLesson();
            a.dlg->OnNextLesson();
            a.dlg->CheckBox(IDC_SHOW_GRID)->click();
            a.dlg->OnExit();
            QCOMPARE(a.storedBook(), book);
        }
        {
            Run b(inst.Env("ben"));
            QCOMPARE(b.dlg->SavedProgress(), -1); // anna's progress is not ben's
            QCOMPARE(b.modals, QStringList{"StartHelp"});
            b.dlg->OnNextLesson();
            b.dlg->OnExit();
        }
        for (const char* account : {"anna", "ben"}) {
            QCOMPARE(ReadWholeFile(inst.userData(account) + QStringLiteral("/tamocf.cfg")).size(), 672);
            QCOMPARE(ReadWholeFile(inst.userData(account) + QStringLiteral("/xxjd.cfg")).size(), 132);
        }
        QCOMPARE(LessonOf(ReadWholeFile(inst.userData("anna") + QStringLiteral("/xxjd.cfg"))), 2);
        QCOMPARE(LessonOf(ReadWholeFile(inst.userData("ben") + QStringLiteral("/xxjd.cfg"))), 1);
        QCOMPARE(Listing(inst.root()), untouched);

        // An upgrade writes the same data to the same places: anna goes on where she was.
        CopyProgramData(inst.data());
        {
            Run a(inst.Env("anna"));
            QCOMPARE(a.dlg->SavedProgress(), 1);
            QCOMPARE(a.dlg->lessons().lessonIndex(), 2);
            QVERIFY(a.modals.isEmpty());
            QCOMPARE(a.dlg->lessons().button(0).text(), QStringLiteral("百"));
            QVERIFY(!a.dlg->CheckBox(IDC_SHOW_GRID)->isChecked());
            a.dlg->OnExit();
        }
        QCOMPARE(ReadWholeFile(inst.userData("anna") + QStringLiteral("/xxjd.cfg")).size(), 132);
    }

    void theUsersSettingsOverrideTheSystems_data()
    {
        QTest::addColumn<QByteArray>("userConf");
        QTest::addColumn<int>("switches");
        QTest::newRow("system's settings only") << QByteArray() << 1;
        QTest::newRow("the user turns the display switch off") << QByteArray("display_switch=0\n") << 0;
    }
    void theUsersSettingsOverrideTheSystems()
    {
        QFETCH(QByteArray, userConf);
        QFETCH(int, switches);
        Installation inst;
        if (!userConf.isEmpty())
            QVERIFY(WriteWholeFile(inst.home("anna") + QStringLiteral("/.config/mirelo/mirelo.conf"), userConf));
        DisplayMode screen; // one that start-up switches
        screen.width = 1280;
        screen.height = 1024;
        screen.frequency = 60;
        screen.valid = true;
        Run a(inst.Env("anna"), screen);
        QCOMPARE(int(a.fs.display.applied.size()), switches);
        QVERIFY(a.fs.messages.shown.isEmpty()); // the key still comes from the system's file
        QVERIFY(!a.dlg->StrokeOrder().isEmpty());
        a.dlg->OnExit();
    }

    // Settings and progress written by a portable run, taken along to the installed
    // program: they load as they are, and their paths still name the portable copy.
    void aPortableRecordLoads()
    {
        ProgramDir portable;
        const QByteArray portableDir = Gbk::FromUnicode(portable.path());
        {
            FakeServices fs;
            MainWindow dlg(fs.services());
            fs.dialogs.run = [](QDialog&) { return 1; };
            dlg.setUp();
            dlg.OnNextLesson();
            dlg.OnNextLesson();
            dlg.OnNextLesson();
            dlg.OnThemeItem(32812); // 换背景: the third theme
            dlg.OnExit();
        }
        Installation inst;
        for (const char* f : {"tamocf.cfg", "xxjd.cfg"})
            QVERIFY(WriteWholeFile(inst.userData("anna") + QLatin1Char('/') + QLatin1String(f),
                              ReadWholeFile(portable.file(QLatin1String(f)))));
        const QStringList untouched = Listing(inst.root());
        {
            Run a(inst.Env("anna"));
            QCOMPARE(a.dlg->lessons().bookPath(), portableDir + Gbk::FromUtf8("/book/基础篇.txt"));
            QCOMPARE(a.dlg->SavedProgress(), 1);
            QCOMPARE(a.dlg->lessons().lessonIndex(), 3);
            QVERIFY(a.modals.isEmpty());
            QCOMPARE(a.dlg->ThemePath(), portableDir + "/theme/charming3.bmp");
            QVERIFY(!a.dlg->ThemeBitmap().isNull());
            a.dlg->OnNextLesson();
            a.dlg->OnExit();
            QCOMPARE(a.storedBook(), portableDir + Gbk::FromUtf8("/book/基础篇.txt"));
        }
        const QByteArray progress = ReadWholeFile(inst.userData("anna") + QStringLiteral("/xxjd.cfg"));
        QCOMPARE(progress.size(), 132); // the same record, overwritten in place
        QCOMPARE(LessonOf(progress), 4);
        QCOMPARE(Listing(inst.root()), untouched);
    }

    // A portable copy the account cannot write (a shared folder, a CD): the data is read
    // there, the state goes to the account's own directory.
    void readOnlyProgramDirectory()
    {
        Installation inst; // for the account's home only
        ProgramDir dir;
        QFile::copy(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf"), dir.file(QStringLiteral("mirelo.conf")));
        const QStringList untouched = Listing(dir.path());
        AppPaths::Environment env = inst.Env("anna");
        env.currentDir = dir.path();
        env.executableDir = dir.path();
        env.isWritable = [](const QString&) { return false; };
        {
            Run a(env);
            QVERIFY(!a.dlg->settings().paths().IsInstalled());
            QCOMPARE(a.dlg->settings().programDir(), Gbk::FromUnicode(dir.path()));
            QVERIFY(a.fs.messages.shown.isEmpty());
            a.dlg->OnNextLesson();
            a.dlg->OnExit();
            QCOMPARE(a.storedBook(), Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/book/基础篇.txt"));
        }
        QCOMPARE(LessonOf(ReadWholeFile(inst.userData("anna") + QStringLiteral("/xxjd.cfg"))), 1);
        QCOMPARE(Listing(dir.path()), untouched);
    }
};

MIRELO_TEST_MAIN(TestInstalled)
#include "tst_installed.moc"
