// The main window's life: it covers the screen, ignores Escape and Enter, and ends through
// "X", "退出", a close request or a termination signal with the display mode restored.
#include "MainWindow.h"
#include "StrokePiece.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "ProgressFile.h"
#include "RealProgram.h"
#include "ScreenLayout.h"
#include "SettingsRecord.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <csignal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

DisplayMode Mode(int w, int h)
{
    DisplayMode m;
    m.width = w;
    m.height = h;
    m.frequency = 60;
    m.valid = true;
    return m;
}


// Shows the window, which runs start-up; the start help answers at once instead of
// waiting for a click.
bool Start(MainWindow& dlg)
{
    dlg.show();
    return QTest::qWaitForWindowExposed(&dlg);
}


// A close request to a window, as a window manager sends it.
void RequestClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
}

// The shown top-level windows of that title on the test's X server.
int CountShownWindows(const QString& title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    if (!search.waitForFinished(10000))
        return 0;
    const QByteArray ids = search.readAllStandardOutput().trimmed();
    return ids.isEmpty() ? 0 : static_cast<int>(ids.split('\n').size());
}

QDateTime Modified(const QString& file)
{
    return QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void constructionValues()
    {
        FakeServices fs;
        MainWindow dlg(fs.services());
        QVERIFY(dlg.media().voice() == nullptr);
        QVERIFY(dlg.web().panel() == nullptr);
        QVERIFY(!dlg.IsReady());
        QVERIFY(!dlg.Engine().Carrying());
        QVERIFY(!dlg.Engine().IsOn(Play::Switch::CheckEachStroke));
        QVERIFY(!dlg.Engine().IsOn(Play::Switch::Hint));
        QCOMPARE(dlg.DisplayFlag(SwitchId::ShowPinyin), 0);
        QCOMPARE(dlg.SavedProgress(), 0);
        QVERIFY(!dlg.windowIcon().pixmap(32).isNull()); // icon 138 from the resources
        // The 18 controls of the dialog template, with their texts.
        const int ids[] = {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009,
                           1010, 1011, 1012, 1013, 1021, 1022, 1023, 1024, 1028};
        for (int id : ids)
            QVERIFY2(dlg.Control(id), qPrintable(QString::number(id)));
        QCOMPARE(dlg.Button(IDC_EXIT)->text(), QStringLiteral("退出"));
        QCOMPARE(dlg.CheckBox(IDC_SHOW_GRID)->text(), QStringLiteral("显示米字框"));
    }

    void startUpCoversTheScreenWithTheFirstCharacter()
    {
        FakeServices fs;
        ProgramDir dir;
        MainWindow dlg(fs.services());
        QVERIFY(Start(dlg));
        QCOMPARE(dlg.geometry(), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Mirelo3.2"));
        QCOMPARE(dlg.lessons().buttonCount(), 5);
        // 高 at both sizes: the metrics of both extractions and the same contours.
        QCOMPARE(dlg.Character(), QByteArray("\xB8\xDF"));
        QCOMPARE(dlg.board().outlineMetrics(0).height, 180);
        QCOMPARE(dlg.board().outlineMetrics(1).height, 500);
        QVERIFY(dlg.board().strokeCount() >= 1);
        QCOMPARE(dlg.board().trayOutline().size(), size_t(dlg.board().strokeCount()));
        QCOMPARE(dlg.board().boardOutline().size(), size_t(dlg.board().strokeCount()));
        QVERIFY(dlg.IsReady());
        QVERIFY(fs.messages.shown.isEmpty());
        dlg.OnExit();
    }

    // A program directory whose path does not fit the 128-byte field still finds its files.
    void longProgramDirectory()
    {
        FakeServices fs;
        ProgramDir dir;
        const QString deep = dir.path() + QStringLiteral("/") + QString(60, QLatin1Char('a'))
            + QStringLiteral("/") + QString(60, QLatin1Char('b'));
        QVERIFY(QDir().mkpath(deep));
        for (const QString& entry : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != QLatin1String("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"))
                QVERIFY(QFile::rename(dir.file(entry), deep + QStringLiteral("/") + entry));
        QDir::setCurrent(deep);
        MainWindow dlg(fs.services());
        QVERIFY(Start(dlg));
        QCOMPARE(dlg.settings().programDir(), QByteArray("."));
        QVERIFY(dlg.lessons().bookPath().startsWith("./book/"));
        QVERIFY(!dlg.ThemeBitmap().isNull());
        QVERIFY(dlg.lessons().buttonCount() > 0 && dlg.lessons().button(0).m_szHanzi[0] != 0);
        dlg.OnExit();
        QVERIFY(QFile::exists(deep + QStringLiteral("/tamocf.cfg")));
    }

    void escapeAndEnterNeverClose()
    {
        FakeServices fs;
        ProgramDir dir;
        MainWindow dlg(fs.services());
        QVERIFY(Start(dlg));
        QWidget* targets[] = {&dlg, dlg.Button(IDC_EXIT), dlg.CheckBox(IDC_HINT)};
        for (QWidget* target : targets) {
            target->setFocus();
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(target, static_cast<Qt::Key>(key));
        }
        QApplication::processEvents();
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.HasExited());
        dlg.OnExit();
    }

    void endings_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("X") << 0;
        QTest::newRow("退出") << 1;
        QTest::newRow("close request") << 2;
    }

    // Every ending runs the exit sequence and puts a switched display back.
    void endings()
    {
        QFETCH(int, how);
        FakeServices fs;
        fs.display.current = Mode(1280, 1024);
        ProgramDir dir;
        MainWindow dlg(fs.services());
        QVERIFY(Start(dlg));
        QCOMPARE(fs.display.applied.size(), 1);
        QCOMPARE(fs.display.applied[0].width, 1024);
        QCOMPARE(fs.display.applied[0].height, 768);
        QCOMPARE(fs.display.applied[0].fields, 0x580000u);
        if (how == 0)
            dlg.Button(IDC_CLOSE)->click();
        else if (how == 1)
            dlg.Button(IDC_EXIT)->click();
        else
            dlg.close();
        QVERIFY(dlg.HasExited());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(fs.display.applied.size(), 2);
        QCOMPARE(fs.display.applied[1].width, 1280);
        QCOMPARE(fs.display.applied[1].height, 1024);
        QVERIFY(dlg.board().strokeCount() == 0 && !dlg.board().piece(1));
        QVERIFY(dlg.lessons().buttonCount() == 0);
        QVERIFY(dlg.board().trayOutline().empty());
        QVERIFY(!dlg.isProgramTimerRunning(1));
    }

    void modesThatStay_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("switchAllowed");
        QTest::newRow("1024x600") << 1024 << 600 << true;
        QTest::newRow("1280x768") << 1280 << 768 << true;
        QTest::newRow("1280x1024 with display_switch=0") << 1280 << 1024 << false;
    }

    void modesThatStay()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, switchAllowed);
        FakeServices fs;
        fs.display.current = Mode(width, height);
        ProgramDir dir;
        InstallConfig cfg = InstallConfig::FromCurrentDirectory();
        cfg.displaySwitch = switchAllowed;
        MainWindow dlg(fs.services(), cfg);
        QVERIFY(Start(dlg));
        dlg.OnExit();
        QVERIFY(fs.display.applied.isEmpty());
    }

    // The real program ends on SIGTERM through its exit sequence with a normal exit code.
    void sigtermRunsTheExitSequence()
    {
        ProgramDir dir;
        QProcess program;
        QVERIFY(RealProgram::Start(program, dir.path()));
        // Once it handles SIGTERM, the signal is turned into the exit sequence.
        QTRY_VERIFY_WITH_TIMEOUT(RealProgram::Handles(program.processId(), SIGTERM), 20000);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // The real program on its first run, with the start help open over the window: a
    // signal ends it through the exit sequence (the settings written, exit code 0), not
    // through the watchdog's last resort.
    void sigtermWithTheStartHelpOpen()
    {
        ProgramDir dir;
        QProcess program;
        QVERIFY(RealProgram::Start(program, dir.path()));
        // The help is the second shown window of the program's title.
        QTRY_VERIFY_WITH_TIMEOUT(CountShownWindows(QStringLiteral("Mirelo3.2")) == 2, 30000);
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        qInfo("ended after %lld ms", clock.elapsed());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("tamocf.cfg"))));
    }

    // The real program, in the middle of a demonstration: a signal ends it, and a close
    // request runs its exit, long before the show would have ended by itself; the
    // switches and the lesson are saved.
    void endingDuringTheDemonstration_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::newRow("SIGTERM") << true;
        QTest::newRow("close request") << false;
    }
    void endingDuringTheDemonstration()
    {
        QFETCH(bool, signal);
        ProgramDir dir;
        // A run that has been here before (no start help to answer, no music), on a
        // textbook whose first character has 12 strokes: its show takes 7 s.
        const QByteArray appDir = Gbk::FromUnicode(dir.path());
        SettingsPaths paths = SettingsFile::Defaults(appDir);
        paths.book = appDir + "/book/long.txt";
        QFile book(dir.file(QStringLiteral("book/long.txt")));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write(Gbk::FromUtf8("童话\r\n"));
        book.close();
        SettingsRecord record = SettingsFile::Empty();
        SettingsFile::SetPath(record.szThemePath, paths.theme, {});
        SettingsFile::SetPath(record.szMusicPath, paths.music, {});
        SettingsFile::SetPath(record.szRightSound, paths.rightSound, {});
        SettingsFile::SetPath(record.szErrorSound, paths.errorSound, {});
        SettingsFile::SetPath(record.szBookPath, paths.book, {});
        record.nShowUnderlay = record.nShowGrid = record.nShowSample = 1; // no flickering hint
        QVERIFY(SettingsFile::Write(dir.file(QStringLiteral("tamocf.cfg")), record));
        ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")), ProgressFile::MakeRecord(paths.book, 0));
        const QDateTime written = QDateTime::currentDateTime();
        QTest::qWait(1100); // file times of the program's own writes differ from these

        QProcess program;
        QVERIFY(RealProgram::Start(program, dir.path()));
        unsigned long window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = RealProgram::FindWindow(QStringLiteral("Mirelo3.2"))) != 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(RealProgram::Handles(program.processId(), SIGTERM), 20000);
        QTest::qWait(1000); // the window is laid out and painted

        // The demonstration button, where the layout puts it on a 1024 x 768 screen.
        const auto places = ScreenLayout::PlaceControls(ScreenLayout::ComputeAreas(1024, 768), [](int id) {
            const ControlRow* row = ControlTable::Find(id);
            return QSize((row->widthDu * 6 + 2) / 4, (row->heightDu * 12 + 4) / 8);
        });
        QPoint demo;
        for (const ScreenLayout::Placement& p : places)
            if (p.id == IDC_DEMO)
                demo = p.rect.center();
        const QRect board = ScreenLayout::ComputeAreas(1024, 768).board;
        auto boardNow = [&] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(board); };
        const QImage before = boardNow();
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove"), QString::number(demo.x()), QString::number(demo.y()),
                                    QStringLiteral("click"), QStringLiteral("1")}),
                 0);
        QTest::qWait(700);
        QVERIFY(boardNow() != before); // the first piece has landed: the show runs
        QElapsedTimer clock;
        clock.start();
        if (signal)
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        else
            RequestClose(window);
        const QString settings = dir.file(QStringLiteral("tamocf.cfg"));
        const QString progress = dir.file(QStringLiteral("xxjd.cfg"));
        QTRY_VERIFY_WITH_TIMEOUT(Modified(settings) > written.addMSecs(1000) && Modified(progress) > written.addMSecs(1000), 5000);
        const qint64 saved = clock.elapsed();
        if (!signal) {
            // The closing credits run their 14 s; a signal ends them.
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        }
        // (It may have ended already while the files were looked at.)
        QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(5000));
        qInfo("saved after %lld ms, ended after %lld ms", saved, clock.elapsed());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QFileInfo(settings).size(), 672);
        SettingsRecord after = SettingsFile::Empty();
        QVERIFY(SettingsFile::Read(settings, after));
        QCOMPARE(after.nShowGrid, 1);
        QCOMPARE(after.nHint, 0);
        QCOMPARE(after.nMusicOn, 0);
    }
};

MIRELO_TEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
