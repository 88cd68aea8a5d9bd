// Children sharing one computer: profiles made at the command line, the choice of child at
// the start, each child's files kept apart, the change of child, and the adults' lock on the
// teaching switches. The application runs with fake services: every modal run (the picker,
// the main window, the chooser) comes to the test, which plays it and ends it.
#include "AppPaths.h"
#include "CommandLine.h"
#include "ControlIds.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "LessonButton.h"
#include "MainWindow.h"
#include "MireloApplication.h"
#include "PlayRules.h"
#include "ProfilePicker.h"
#include "Profiles.h"
#include "ProgressFile.h"
#include "RealProgram.h"
#include "ReviewBook.h"
#include "StrokePaths.h"
#include "StrokePiece.h"
#include "TestSupport.h"
#include "TextbookChooser.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextStream>
#include <QToolButton>
#include <QtTest>

#include <climits>
#include <csignal>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// The program directory of the test as the run's paths, the state in it.
struct Installed {
    explicit Installed(const ProgramDir& dir) { AppPaths::Install(AppPaths::Portable(dir.path())); }
    ~Installed() { AppPaths::Uninstall(); }
};

int Cli(const QStringList& args, QString* output = nullptr)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = CommandLine::Run(CommandLine::Parse(args), AppPaths::Current(), QDate(2026, 12, 19), o, e);
    o.flush();
    if (output)
        *output = out;
    return rc;
}

int32_t StoredLesson(const QString& folder, const QByteArray& book)
{
    int32_t lesson = INT_MIN;
    ProgressFile::FindFirst(QDir(folder).filePath(QStringLiteral("xxjd.cfg")),
                            [&](const QByteArray& path) { return path == book; }, &lesson);
    return lesson;
}

QList<LearningRecord::Attempt> Rows(const QString& folder)
{
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("record.db"))))
        return {};
    return LearningRecord(folder).Attempts();
}

// Drops every piece on the board in the reverse of the stroke order: a wrong assembly,
// which the record keeps and the review book asks for again.
void AssembleWrongly(MainWindow& dlg, FakeScheduler& scheduler)
{
    QList<uint32_t> order;
    for (const QByteArray& e : dlg.StrokeOrder().split(','))
        if (!e.isEmpty())
            order.prepend(e.toUInt());
    QVERIFY(order.size() >= 2);
    const QRect& area = dlg.board().boardArea();
    const QPoint board(area.left() + area.width() / 2, area.top() + area.height() / 2);
    for (uint32_t n : order) {
        const QPoint at = dlg.board().piece(n)->geometry().center();
        QCOMPARE(dlg.board().pieceClicked(n, at), 1);
        dlg.board().pointerMoved(board);
        dlg.board().pointerReleased(board);
    }
    QVERIFY(scheduler.RunAll());
}

// Switches writing on and writes the current character right, stroke by stroke along its
// centre lines.
void WriteRightly(MainWindow& dlg, FakeScheduler& scheduler)
{
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {},
                      dlg.Control(IDC_WRITING)->mapTo(&dlg, dlg.Control(IDC_WRITING)->rect().center()));
    QVERIFY(dlg.Engine().IsOn(Play::Switch::Writing));
    QVERIFY(scheduler.RunAll()); // a demonstration first, when it is on
    const QRect& b = dlg.board().boardArea();
    const QList<QPolygonF> medians = StrokePaths::BoardMedians(
        dlg.Character(), QPointF(b.left() + Play::kUnderlayOffset, b.top() + Play::kUnderlayOffset));
    QVERIFY(!medians.isEmpty());
    QWindow* win = dlg.windowHandle();
    for (const QByteArray& e : dlg.StrokeOrder().split(',')) {
        const QPolygonF samples = StrokePaths::Follow(medians.value(e.toInt() - 1), 8);
        QVERIFY(samples.size() >= 2);
        QTest::mousePress(win, Qt::LeftButton, {}, samples.first().toPoint());
        for (const QPointF& p : samples.mid(1))
            QTest::mouseMove(win, p.toPoint());
        QTest::mouseRelease(win, Qt::LeftButton, {}, samples.last().toPoint());
        QCoreApplication::processEvents();
        QVERIFY(scheduler.RunAll());
    }
}

void Show(MainWindow& dlg)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

void ClickOn(MainWindow& dlg, QWidget* w)
{
    QVERIFY(w);
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, w->mapTo(&dlg, w->rect().center()));
}

QStringList ButtonNames(const ProfilePicker& picker)
{
    QStringList names;
    for (const QToolButton* b : picker.ChildButtons())
        names << b->accessibleName();
    return names;
}

void Choose(ProfilePicker& picker, const QString& name)
{
    for (QToolButton* b : picker.ChildButtons())
        if (b->accessibleName() == name)
            QTest::mouseClick(b, Qt::LeftButton);
}

// The files of a state folder, by name, and their bytes.
QMap<QString, QByteArray> Files(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = ReadWholeFile(QDir(folder).filePath(name));
    return files;
}

} // namespace

class TestChildren : public QObject {
    Q_OBJECT
private slots:
    void twoChildrenKeepTheirOwnFiles();
    void profileOptionStartsThatChildDirectly_data();
    void profileOptionStartsThatChildDirectly();
    void anExistingStateFolderWithoutChildrenStartsAsBefore();
    void lockedSwitchesIgnoreClicks_data();
    void lockedSwitchesIgnoreClicks();
    void aLongPressOnTheTitleLocksAndUnlocks();
    void parse_data();
    void parse();
    void thePickerShowsEveryChildOnTheScreen_data();
    void thePickerShowsEveryChildOnTheScreen();
    void theRealProgram_data();
    void theRealProgram();
    void reportOfAllChildrenSideBySide();
};

void TestChildren::twoChildrenKeepTheirOwnFiles()
{
    ProgramDir dir;
    Installed installed(dir);
    QCOMPARE(Cli({"--add-profile", "Anna", "--code", "a-1"}), 0);
    QCOMPARE(Cli({"--add-profile", "Bo"}), 0);
    const Profiles profiles(dir.path());
    const QString anna = profiles.FolderOf(*profiles.Find(QStringLiteral("Anna")));
    const QString bo = profiles.FolderOf(*profiles.Find(QStringLiteral("Bo")));
    const QByteArray book = Gbk::FromUnicode(dir.path()) + G("/book/基础篇.txt");

    FakeServices fs;
    QStringList seen; // what each modal run was, in order
    QByteArray boHanzi;
    fs.dialogs.run = [&](QDialog& d) -> int {
        if (auto* picker = dynamic_cast<ProfilePicker*>(&d)) {
            seen << QStringLiteral("picker:") + ButtonNames(*picker).join(QLatin1Char(','));
            Choose(*picker, seen.count(QStringLiteral("picker:Anna,Bo")) == 1 ? QStringLiteral("Bo") : QStringLiteral("Anna"));
            return picker->result();
        }
        if (auto* chooser = dynamic_cast<TextbookChooser*>(&d)) {
            seen << QStringLiteral("chooser");
            chooser->setUp();
            chooser->cancel();
            return chooser->result();
        }
        auto* dlg = dynamic_cast<MainWindow*>(&d);
        if (!dlg)
            return 0;
        seen << QStringLiteral("window:") + dlg->ChildNameLabel()->text();
        [&] { Show(*dlg); }();
        if (dlg->settings().paths().StateDir() == bo) [&] {
            // Bo: a lesson further, a character assembled wrongly, the review book made.
            dlg->OnNextLesson();
            boHanzi = dlg->Character();
            AssembleWrongly(*dlg, fs.scheduler);
            fs.clock.now += 2 * 24 * 3600; // the character is due again later
            dlg->OnChooseBook();
            ClickOn(*dlg, dlg->ChangeChildButton());
            QVERIFY(dlg->ChangeChildRequested());
        }();
        else [&] {
            // Anna, after Bo, in the same run.
            QCOMPARE(dlg->settings().paths().StateDir(), anna);
            QCOMPARE(dlg->lessons().lessonIndex(), 0);
            QCOMPARE(Profiles::ActiveCode(), QStringLiteral("a-1"));
            WriteRightly(*dlg, fs.scheduler);
        }();
        dlg->OnExit();
        return 1;
    };
    MireloApplication app;
    QCOMPARE(app.run(QString(), fs.services()), 0);
    QCOMPARE(seen, (QStringList{"picker:Anna,Bo", "window:Bo", "chooser", "picker:Anna,Bo", "window:Anna"}));
    QCOMPARE(Profiles::ActiveCode(), QString());

    // Bo's folder holds Bo's lesson, row and review book.
    QCOMPARE(StoredLesson(bo, book), 1);
    const QList<LearningRecord::Attempt> boRows = Rows(bo);
    QCOMPARE(boRows.size(), 1);
    QCOMPARE(boRows[0].hanzi, boHanzi);
    QVERIFY(!boRows[0].ok);
    QVERIFY(ReviewBook::Current(Gbk::FromUnicode(bo)).characters >= 1);
    QVERIFY(!ReadWholeFile(QDir(bo).filePath(QStringLiteral("mirelo.ini"))).contains("writing_mode=true"));
    // Anna's folder has nothing of Bo's, and her written character and writing mode.
    QCOMPARE(StoredLesson(anna, book), 0);
    const QList<LearningRecord::Attempt> annaRows = Rows(anna);
    QCOMPARE(annaRows.size(), 1);
    QCOMPARE(annaRows[0].mode, LearningRecord::Mode::Write);
    QVERIFY(annaRows[0].ok);
    QVERIFY(ReadWholeFile(QDir(anna).filePath(QStringLiteral("mirelo.ini"))).contains("writing_mode=true"));
    QCOMPARE(ReviewBook::Current(Gbk::FromUnicode(anna)).characters, 0);
    // And the state folder itself was left as it was: only the list of children.
    for (const char* name : {"tamocf.cfg", "xxjd.cfg", "record.db", "mirelo.ini"})
        QVERIFY2(!QFile::exists(dir.file(QString::fromLatin1(name))), name);
    QVERIFY(!QFile::exists(dir.file(QString::fromUtf8("复习.txt"))));
}

void TestChildren::profileOptionStartsThatChildDirectly_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("plays");
    QTest::addColumn<bool>("canChange");
    QTest::newRow("--profile of two") << QStringList{"Anna", "Bo"} << "bo" << "Bo" << true;
    QTest::newRow("the only child, without the option") << QStringList{"Anna"} << "" << "Anna" << false;
}

void TestChildren::profileOptionStartsThatChildDirectly()
{
    QFETCH(QStringList, children);
    QFETCH(QString, option);
    QFETCH(QString, plays);
    QFETCH(bool, canChange);
    ProgramDir dir;
    Installed installed(dir);
    for (const QString& c : children)
        QCOMPARE(Cli({"--add-profile", c}), 0);
    const Profiles profiles(dir.path());
    FakeServices fs;
    QStringList seen;
    fs.dialogs.run = [&](QDialog& d) -> int {
        auto* dlg = dynamic_cast<MainWindow*>(&d);
        seen << (dlg ? QStringLiteral("window") : QStringLiteral("other"));
        if (!dlg)
            return 0;
        [&] {
            QCOMPARE(dlg->settings().paths().StateDir(), profiles.FolderOf(*profiles.Find(plays)));
            QCOMPARE(dlg->ChildNameLabel()->text(), plays);
            QCOMPARE(dlg->ChangeChildButton() != nullptr, canChange);
        }();
        dlg->OnExit();
        return 1;
    };
    MireloApplication app;
    QCOMPARE(app.run(option, fs.services()), 0);
    QCOMPARE(seen, QStringList{"window"});
    QVERIFY(QFile::exists(QDir(profiles.FolderOf(*profiles.Find(plays))).filePath(QStringLiteral("tamocf.cfg"))));
}

void TestChildren::anExistingStateFolderWithoutChildrenStartsAsBefore()
{
    ProgramDir dir;
    Installed installed(dir);
    // A child's state of an earlier run: lesson 2 of the default book, no grid, writing on.
    const QByteArray book = Gbk::FromUnicode(dir.path()) + G("/book/基础篇.txt");
    SettingsRecord r = SettingsFile::Empty();
    r.nShowUnderlay = r.nShowSample = r.nHint = r.nShowPinyin = 1;
    SettingsFile::SetPaths(r, SettingsFile::Defaults(Gbk::FromUnicode(dir.path())), {});
    QVERIFY(SettingsFile::Write(dir.file(QStringLiteral("tamocf.cfg")), r));
    QVERIFY(ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")), ProgressFile::MakeRecord(book, 2)) == ProgressFile::WriteResult::Appended);
    QVERIFY(WriteWholeFile(dir.file(QStringLiteral("mirelo.ini")), "[play]\nwriting_mode=true\n"));
    const QMap<QString, QByteArray> before = Files(dir.path());

    FakeServices fs;
    int runs = 0;
    fs.dialogs.run = [&](QDialog& d) -> int {
        ++runs;
        auto* dlg = dynamic_cast<MainWindow*>(&d);
        if (!dlg)
            return 0;
        [&] {
            QCOMPARE(dlg->lessons().lessonIndex(), 2);
            QVERIFY(!dlg->CheckBox(IDC_SHOW_GRID)->isChecked());
            QVERIFY(dlg->CheckBox(IDC_WRITING)->isChecked());
            QVERIFY(!dlg->ChildNameLabel());
            QVERIFY(!dlg->ChangeChildButton());
            QCOMPARE(dlg->settings().stateFile("tamocf.cfg"), dir.file(QStringLiteral("tamocf.cfg")));
        }();
        dlg->OnExit();
        return 1;
    };
    MireloApplication app;
    QCOMPARE(app.run(QString(), fs.services()), 0);
    QCOMPARE(runs, 1);
    // Every file as it was (the exit writes the same bytes back), and nothing added but the
    // learning record the window opens.
    QMap<QString, QByteArray> after = Files(dir.path());
    for (const QString& name : after.keys())
        if (name.startsWith(QLatin1String("record.db")))
            after.remove(name);
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("profiles"))));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("profiles.ini"))));
}

void TestChildren::lockedSwitchesIgnoreClicks_data()
{
    QTest::addColumn<int>("id");
    const QList<int> locked{IDC_SHOW_SAMPLE, IDC_SHOW_GRID,   IDC_SHOW_UNDERLAY, IDC_SHOW_PINYIN,
                            IDC_HINT,        IDC_CHECK_EACH,  IDC_DEMO_FIRST,    IDC_MUSIC_ON,
                            IDC_WRITING,     IDC_CHANGE_MUSIC, IDC_CHANGE_THEME, IDC_CHOOSE_BOOK};
    for (int id : locked)
        QTest::newRow(ControlTable::Find(id)->text) << id;
    // Whatever else the window has stays free: the arrows, 拼字演示, 帮助 and the three ways out.
    for (const ControlRow& row : ControlTable::All())
        QVERIFY2(MainWindow::IsTeachingSwitch(row.id) == locked.contains(row.id), row.text);
}

void TestChildren::lockedSwitchesIgnoreClicks()
{
    QFETCH(int, id);
    ProgramDir dir;
    Installed installed(dir);
    QCOMPARE(Cli({"--add-profile", "Anna"}), 0);
    QCOMPARE(Cli({"--add-profile", "Bo"}), 0);
    const QString anna = Profiles(dir.path()).FolderOf(*Profiles(dir.path()).Find(QStringLiteral("Anna")));
    // The lock is the computer's, in the shared preferences file.
    QVERIFY(WriteWholeFile(dir.file(QStringLiteral("mirelo.ini")), "[play]\nlock_switches=true\n"));

    // A first run leaves Anna's settings; the second clicks the switch under the lock.
    QByteArray stored;
    for (int pass = 0; pass < 2; ++pass) {
        FakeServices fs;
        int chooserRuns = 0, popUps = 0;
        fs.dialogs.popUp = [&](const QList<Dialogs::MenuItem>&, const QPoint&) {
            ++popUps;
            return 0;
        };
        fs.dialogs.run = [&](QDialog& d) -> int {
            auto* dlg = dynamic_cast<MainWindow*>(&d);
            if (!dlg) {
                ++chooserRuns;
                return 0;
            }
            [&] {
            Show(*dlg);
            QVERIFY(dlg->SwitchesLocked());
            QVERIFY(dlg->PadlockLabel()->isVisible());
            if (pass == 1) {
                QCheckBox* box = dlg->CheckBox(id);
                const bool checked = box ? box->isChecked() : false;
                ClickOn(*dlg, dlg->Control(id));
                if (box)
                    QCOMPARE(box->isChecked(), checked);
                // Space on a box that has the focus is no way round the lock either.
                dlg->Control(id)->setFocus();
                QTest::keyClick(dlg->Control(id), Qt::Key_Space);
                if (box)
                    QCOMPARE(box->isChecked(), checked);
                QCOMPARE(chooserRuns, 0);
                QCOMPARE(popUps, 0);
                // The arrows, the character buttons and the pieces stay free.
                ClickOn(*dlg, dlg->Control(IDC_NEXT));
                QCOMPARE(dlg->lessons().lessonIndex(), 1);
                ClickOn(*dlg, dlg->Control(IDC_PREV));
                QCOMPARE(dlg->lessons().lessonIndex(), 0);
                ClickOn(*dlg, &dlg->lessons().button(1));
                QCoreApplication::processEvents();
                QCOMPARE(dlg->Character(), QByteArray(dlg->lessons().button(1).m_szHanzi));
                // The new character is demonstrated first (the default): the play waits for it.
                QVERIFY(fs.scheduler.RunAll());
                StrokePiece* piece = dlg->board().piece(1);
                QVERIFY(piece);
                QRect widest;
                for (const QRect& part : piece->mask())
                    if (part.width() * part.height() > widest.width() * widest.height())
                        widest = part;
                QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, piece->pos() + widest.center());
                QVERIFY(dlg->Engine().Carrying());
                QTest::keyClick(dlg, Qt::Key_Escape);
            }
            }();
            dlg->OnExit();
            return 1;
        };
        MireloApplication app;
        QCOMPARE(app.run(QStringLiteral("Anna"), fs.services()), 0);
        const QByteArray now = ReadWholeFile(QDir(anna).filePath(QStringLiteral("tamocf.cfg")));
        QCOMPARE(now.size(), 672);
        if (pass == 0)
            stored = now;
        else
            QCOMPARE(now, stored);
    }
}

void TestChildren::aLongPressOnTheTitleLocksAndUnlocks()
{
    ProgramDir dir;
    FakeServices fs;
    QList<QString> offered;
    fs.dialogs.popUp = [&](const QList<Dialogs::MenuItem>& items, const QPoint&) {
        offered << items.value(0).text;
        return items.value(0).commandId;
    };
    MainWindow dlg(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
    Show(dlg);
    QVERIFY(!dlg.SwitchesLocked());
    QVERIFY(!dlg.PadlockLabel()->isVisible());
    const QPoint title = dlg.TitleArea().center();
    QWindow* win = dlg.windowHandle();
    // A short press is a click on the title: nothing.
    QTest::mousePress(win, Qt::LeftButton, {}, title);
    QTest::mouseRelease(win, Qt::LeftButton, {}, title, MainWindow::kAdultPressMs - 100);
    QCOMPARE(offered.size(), 0);
    // Two seconds (by the events' own time stamps): the menu, and the lock is kept at once.
    QTest::mousePress(win, Qt::LeftButton, {}, title);
    QTest::mouseRelease(win, Qt::LeftButton, {}, title, MainWindow::kAdultPressMs);
    QCOMPARE(offered, QList<QString>{QStringLiteral("锁住教学开关")});
    QVERIFY(dlg.SwitchesLocked());
    QVERIFY(dlg.PadlockLabel()->isVisible());
    QVERIFY(ReadWholeFile(dir.file(QStringLiteral("mirelo.ini"))).contains("lock_switches=true"));
    // A long press that ends elsewhere is no press on the title.
    QTest::mousePress(win, Qt::LeftButton, {}, title);
    QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(5, 5), MainWindow::kAdultPressMs);
    QCOMPARE(offered.size(), 1);
    QTest::mousePress(win, Qt::LeftButton, {}, title);
    QTest::mouseRelease(win, Qt::LeftButton, {}, title, MainWindow::kAdultPressMs + 500);
    QCOMPARE(offered.last(), QStringLiteral("解开教学开关"));
    QVERIFY(!dlg.SwitchesLocked());
    QVERIFY(ReadWholeFile(dir.file(QStringLiteral("mirelo.ini"))).contains("lock_switches=false"));
    dlg.OnExit();
}

void TestChildren::parse_data()
{
    using A = CommandLine::Action;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("profile");
    QTest::newRow("nothing") << QStringList{} << A::Start << "" << "" << -1 << "";
    QTest::newRow("Qt's own options pass") << QStringList{"-platform", "xcb"} << A::Start << "" << "" << -1 << "";
    QTest::newRow("a child") << QStringList{"--profile", "Anna"} << A::Start << "" << "" << -1 << "Anna";
    QTest::newRow("add with code and picture") << QStringList{"--add-profile", "Bo", "--code=b-2", "--picture", "3"}
                                               << A::AddProfile << "Bo" << "b-2" << 2 << "";
    QTest::newRow("a name that looks like an option") << QStringList{"--add-profile", "--code"} << A::AddProfile
                                                      << "--code" << "" << -1 << "";
    QTest::newRow("remove") << QStringList{"--remove-profile=Bo"} << A::RemoveProfile << "Bo" << "" << -1 << "";
    QTest::newRow("list") << QStringList{"--list-profiles"} << A::ListProfiles << "" << "" << -1 << "";
    QTest::newRow("report of one") << QStringList{"--report", "r.html", "--profile", "Bo"} << A::Report << "" << ""
                                   << -1 << "Bo";
    QTest::newRow("missing value") << QStringList{"--add-profile"} << A::Usage << "" << "" << -1 << "";
    QTest::newRow("two actions") << QStringList{"--list-profiles", "--remove-profile", "Bo"} << A::Usage << "" << ""
                                 << -1 << "";
    QTest::newRow("twice") << QStringList{"--profile", "a", "--profile", "b"} << A::Usage << "" << "" << -1 << "";
    QTest::newRow("code without add") << QStringList{"--code", "1"} << A::Usage << "" << "" << -1 << "";
    QTest::newRow("profile with add") << QStringList{"--add-profile", "a", "--profile", "b"} << A::Usage << "" << ""
                                      << -1 << "";
    QTest::newRow("picture 0") << QStringList{"--add-profile", "a", "--picture", "0"} << A::Usage << "" << "" << -1 << "";
    QTest::newRow("picture 9") << QStringList{"--add-profile", "a", "--picture", "9"} << A::Usage << "" << "" << -1 << "";
}

void TestChildren::parse()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(int, picture);
    QFETCH(QString, profile);
    const CommandLine::Request r = CommandLine::Parse(args);
    QCOMPARE(r.action, action);
    QCOMPARE(r.error.isEmpty(), action != CommandLine::Action::Usage);
    if (action == CommandLine::Action::Usage)
        return;
    QCOMPARE(r.name, name);
    QCOMPARE(r.code, code);
    QCOMPARE(r.picture, picture);
    QCOMPARE(r.profile, profile);
}

void TestChildren::thePickerShowsEveryChildOnTheScreen_data()
{
    QTest::addColumn<int>("count");
    for (int n : {2, 3, 8, 16})
        QTest::addRow("%d children", n) << n;
}

void TestChildren::thePickerShowsEveryChildOnTheScreen()
{
    QFETCH(int, count);
    QList<Profiles::Profile> children;
    for (int i = 0; i < count; ++i)
        children.append({QStringLiteral("child%1").arg(i + 1), QStringLiteral("Name & %1 that is long").arg(i), i % 8, {}});
    ProfilePicker picker(children);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.ChildButtons().size(), count);
    QList<QRect> taken;
    for (const QToolButton* b : picker.ChildButtons()) {
        const QRect r = b->geometry();
        QVERIFY2(picker.rect().contains(r), qPrintable(b->accessibleName()));
        QVERIFY(r.width() >= 90 && r.height() >= 90); // big enough for a child's finger
        for (const QRect& other : taken)
            QVERIFY(!other.intersects(r));
        taken.append(r);
        // The name as typed; on the button its '&' is not taken for a shortcut.
        QVERIFY(b->text().contains(QLatin1String("&&")));
    }
    QVERIFY(picker.rect().contains(picker.QuitButton()->geometry()));
    QTest::mouseClick(picker.ChildButtons().last(), Qt::LeftButton);
    QCOMPARE(picker.Chosen(), count - 1);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void TestChildren::theRealProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("plays"); // whose folder has the settings after the signal
    QTest::newRow("the choice of child") << QStringList{} << ProfilePicker::Title() << "";
    QTest::newRow("--profile") << QStringList{"--profile", "BO"} << "Mirelo3.2" << "Bo";
}

void TestChildren::theRealProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, window);
    QFETCH(QString, plays);
    ProgramDir dir;
    {
        Installed installed(dir);
        QCOMPARE(Cli({"--add-profile", "Anna"}), 0);
        QCOMPARE(Cli({"--add-profile", "Bo"}), 0);
    }
    const Profiles profiles(dir.path());
    QProcess program;
    program.setArguments(arguments);
    QVERIFY(RealProgram::Start(program, dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::FindWindow(window) != 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::Handles(program.processId(), SIGTERM), 20000);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (const Profiles::Profile& p : profiles.All())
        QCOMPARE(QFile::exists(QDir(profiles.FolderOf(p)).filePath(QStringLiteral("tamocf.cfg"))), p.name == plays);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("tamocf.cfg"))));
}

void TestChildren::reportOfAllChildrenSideBySide()
{
    ProgramDir dir;
    Installed installed(dir);
    QCOMPARE(Cli({"--add-profile", "<i>Anna</i>"}), 0);
    QCOMPARE(Cli({"--add-profile", "Bo"}), 0);
    const Profiles profiles(dir.path());
    LearningRecord::Attempt a;
    a.time = QDateTime(QDate(2026, 12, 19), QTime(9, 0)).toSecsSinceEpoch();
    a.hanzi = G("大");
    a.ok = true;
    QVERIFY(LearningRecord(profiles.FolderOf(*profiles.Find(QStringLiteral("Bo")))).Add(a));
    const QString all = dir.file(QStringLiteral("all.html"));
    const QString one = dir.file(QStringLiteral("bo.html"));
    QCOMPARE(Cli({"--report", all}), 0);
    QCOMPARE(Cli({"--report", one, "--profile", "bo"}), 0);
    const QByteArray both = ReadWholeFile(all);
    QVERIFY(both.contains("&lt;i&gt;Anna&lt;/i&gt;"));
    QVERIFY(!both.contains("<i>Anna"));
    QVERIFY(both.contains("id=\"c1-practice\"") && both.contains("id=\"c2-practice\""));
    QCOMPARE(both.count("class=\"child-name\""), 2);
    const QByteArray bo = ReadWholeFile(one);
    QCOMPARE(bo.count("class=\"child-name\""), 1);
    QVERIFY(bo.contains(">Bo</p>"));
    QVERIFY(bo.contains("class=\"total-count\">1<"));
    QVERIFY(!bo.contains("Anna"));
    QString listed;
    QCOMPARE(Cli({"--report", one, "--profile", "nobody"}), 1);
    QCOMPARE(Cli({"--list-profiles"}, &listed), 0);
    QCOMPARE(listed.count(QLatin1Char('\n')), 2);
    QVERIFY(listed.startsWith(QStringLiteral("<i>Anna</i>\tpicture 1\tcode -\t")));
}

MIRELO_TEST_MAIN(TestChildren)
#include "tst_children.moc"
