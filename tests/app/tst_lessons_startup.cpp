// Start-up and exit as the lessons see them: the first run, the run after it, a run without
// settings, a run started from another directory, starts from bad or moved records and
// unusable files, and the review book.
#include "TextbookChooser.h"
#include "MainWindow.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "LearningRecord.h"
#include "LessonText.h"
#include "Notices.h"
#include "ProgressFile.h"
#include "SettingsRecord.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// The settings a first run's exit writes (every switch on but 逐笔检查), with these paths.
void WriteSettingsFile(const ProgramDir& dir, const SettingsPaths& p)
{
    SettingsRecord r = SettingsFile::Empty();
    r.nShowUnderlay = r.nShowSample = r.nShowGrid = r.nHint = r.nDemoFirst = r.nMusicOn = r.nShowPinyin = 1;
    SettingsFile::SetPaths(r, p, {});
    QVERIFY(SettingsFile::Write(dir.file(QStringLiteral("tamocf.cfg")), r));
}

QByteArray AppDir(const ProgramDir& dir) { return Gbk::FromUnicode(dir.path()); }

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One run of the program: start-up, the posted start help, and (on request) the exit.
struct Run {
    FakeServices fs;
    std::unique_ptr<MainWindow> dlg;
    QStringList modals;

    Run()
    {
        dlg = std::make_unique<MainWindow>(
            fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
        fs.dialogs.run = [this](QDialog& d) {
            modals << QString::fromLatin1(d.metaObject()->className());
            return 1;
        };
        dlg->setUp();
        QCoreApplication::processEvents(); // the posted start help
    }
    QString firstCharacter() const { return Gbk::ToUnicode(dlg->Character()); }
    void exit() { dlg->OnExit(); }
};

} // namespace

class TestLessonsStartup : public QObject {
    Q_OBJECT
private slots:
    void firstRunThenSecondRun()
    {
        ProgramDir dir;
        {
            Run first;
            QCOMPARE(first.dlg->SavedProgress(), -1);
            QCOMPARE(first.dlg->lessons().lessonIndex(), 0);
            QCOMPARE(first.modals, QStringList{"StartHelp"});
            QCOMPARE(first.firstCharacter(), QStringLiteral("高"));
            QVERIFY(first.dlg->lessons().buttonCount() > 0);
            QCOMPARE(first.dlg->lessons().button(0).text(), QStringLiteral("一"));
            QCOMPARE(first.dlg->lessons().bookPath(),
                     Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/book/基础篇.txt"));
            first.dlg->OnNextLesson();
            first.dlg->OnNextLesson();
            first.dlg->CheckBox(IDC_SHOW_GRID)->click();
            first.exit();
        }
        QCOMPARE(FileBytes(dir.file(QStringLiteral("tamocf.cfg"))).size(), 672);
        QCOMPARE(FileBytes(dir.file(QStringLiteral("xxjd.cfg"))).size(), 132);
        {
            Run second;
            QCOMPARE(second.dlg->SavedProgress(), 1);
            QCOMPARE(second.dlg->lessons().lessonIndex(), 2);
            QVERIFY(second.modals.isEmpty());
            QCOMPARE(second.dlg->lessons().button(0).text(), QStringLiteral("百"));
            QCOMPARE(second.firstCharacter(), QStringLiteral("百"));
            QVERIFY(!second.dlg->CheckBox(IDC_SHOW_GRID)->isChecked());
            QCOMPARE(second.dlg->DisplayFlag(SwitchId::ShowGrid), 0);
            second.exit();
        }
        // Saving an existing record keeps the file's length.
        QCOMPARE(FileBytes(dir.file(QStringLiteral("xxjd.cfg"))).size(), 132);
    }

    void startWithoutSettingsIgnoresProgress()
    {
        ProgramDir dir;
        const QByteArray book = Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/book/基础篇.txt");
        QCOMPARE(ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")),
                                     ProgressFile::MakeRecord(book, 4)),
                 ProgressFile::WriteResult::Appended);
        Run run;
        QCOMPARE(run.dlg->SavedProgress(), -1);
        QCOMPARE(run.dlg->lessons().lessonIndex(), 0);
        QCOMPARE(run.firstCharacter(), QStringLiteral("高"));
        QCOMPARE(run.modals, QStringList{"StartHelp"});
    }

    void filesStayInTheStartDirectory()
    {
        ProgramDir dir;
        {
            Run first;
            first.dlg->OnNextLesson();
            first.exit();
        }
        // Started from a copy elsewhere: that copy's files are read and written.
        const QString firstDir = dir.path();
        ProgramDir other; // a second program directory, now the current one
        for (const QString& f : {QStringLiteral("tamocf.cfg"), QStringLiteral("xxjd.cfg")}) {
            QVERIFY(QFile::copy(dir.file(f), other.file(f)));
            QFile::remove(dir.file(f));
        }
        {
            Run run;
            QCOMPARE(run.dlg->settings().programDir(), Gbk::FromUnicode(other.path()));
            // The settings name the first directory's textbook, whose progress is here.
            QCOMPARE(run.dlg->SavedProgress(), 1);
            QCOMPARE(run.dlg->lessons().lessonIndex(), 1);
            QDir::setCurrent(firstDir); // a file dialog may move the current directory
            run.dlg->OnNextLesson();
            run.exit();
        }
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("tamocf.cfg"))));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("xxjd.cfg"))));
        const QByteArray progress = FileBytes(other.file(QStringLiteral("xxjd.cfg")));
        QCOMPARE(progress.size(), 132);
        QCOMPARE(qFromLittleEndian<qint32>(progress.constData() + 128), 2);
        QCOMPARE(FileBytes(other.file(QStringLiteral("tamocf.cfg"))).size(), 672);
    }

    // A textbook that gives no lesson: the start goes on with blank buttons and one notice
    // that names it, without "error" boxes for a character that is not there.
    void unusableTextbook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("record"); // a progress record: the first character is the lesson's
        QTest::newRow("empty") << "empty" << true;
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("FIFO") << "fifo" << true;
        QTest::newRow("directory") << "directory" << true;
        QTest::newRow("/dev/zero") << "/dev/zero" << true;
        QTest::newRow("missing, no record") << "missing" << false;
    }
    void unusableTextbook()
    {
        QFETCH(QString, kind);
        QFETCH(bool, record);
        ProgramDir dir;
        const QByteArray book = Gbk::FromUnicode(SpecialFile(kind, dir.file(QStringLiteral("book/bad.txt"))));
        SettingsPaths p = SettingsFile::Defaults(AppDir(dir));
        p.book = book;
        WriteSettingsFile(dir, p);
        if (record)
            ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")), ProgressFile::MakeRecord(book, 0));

        Run run;
        QCOMPARE(run.dlg->lessons().bookPath(), book);
        for (int i = 0; i < 5; ++i)
            QVERIFY(run.dlg->lessons().button(i).text().isEmpty());
        QCOMPARE(run.firstCharacter(), record ? QString() : QStringLiteral("高"));
        QCOMPARE(run.fs.messages.shown.size(), 1);
        QCOMPARE(run.fs.messages.shown[0].first, Notices::TextbookUnusable(book));
        QCOMPARE(run.fs.messages.shown[0].second, QByteArray("Mirelo3.2"));
        run.exit();
        // The textbook stays the child's choice.
        QCOMPARE(SettingsFile::Paths(SettingsFile::FromBytes(FileBytes(dir.file(QStringLiteral("tamocf.cfg"))))).book, book);
    }

    void textbookNotice()
    {
        const QString text = Gbk::ToUnicode(Notices::TextbookUnusable(G("/学校/book/基础篇.txt")));
        QVERIFY2(text.contains(QStringLiteral("“/学校/book/基础篇.txt”")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("选课本")));
    }

    // A stored lesson outside the textbook starts at its nearest lesson.
    void storedLessonOutsideTheTextbook_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("last"); // else the first lesson
        QTest::newRow("-5") << -5 << false;
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("INT_MAX") << INT_MAX << true;
    }
    void storedLessonOutsideTheTextbook()
    {
        QFETCH(int, stored);
        QFETCH(bool, last);
        ProgramDir dir;
        const SettingsPaths p = SettingsFile::Defaults(AppDir(dir));
        WriteSettingsFile(dir, p);
        ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")), ProgressFile::MakeRecord(p.book, stored));
        const QString local = QString::fromUtf8(Gbk::ToLocalPath(p.book));
        const int count = LessonText::EntryCount(local);
        QVERIFY(count > 1);
        const int lesson = last ? count - 1 : 0;
        QByteArray entry;
        QCOMPARE(LessonText::ReadEntry(local, lesson, &entry), 1);

        Run run;
        QCOMPARE(run.dlg->SavedProgress(), 1);
        QCOMPARE(run.dlg->lessons().lessonIndex(), lesson);
        QCOMPARE(QByteArray(run.dlg->lessons().button(0).m_szHanzi), LessonText::Characters(entry, 1).value(0));
        QCOMPARE(run.dlg->Character(), QByteArray(run.dlg->lessons().button(0).m_szHanzi));
        QVERIFY(run.dlg->board().strokeCount() > 0);
        QVERIFY(run.fs.messages.shown.isEmpty());
        run.exit();
        int32_t saved = 0;
        QCOMPARE(ProgressFile::FindFirst(dir.file(QStringLiteral("xxjd.cfg")),
                                         [&](const QByteArray& path) { return path == p.book; }, &saved),
                 1);
        QCOMPARE(saved, lesson);
    }

    // A settings file shorter than its record is none: the start is a first run.
    void shortSettingsFile_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("100 bytes") << 100;
        QTest::newRow("671 bytes") << 671;
    }
    void shortSettingsFile()
    {
        QFETCH(int, length);
        ProgramDir dir;
        SettingsRecord off = SettingsFile::Empty(); // every switch off, no paths
        QFile f(dir.file(QStringLiteral("tamocf.cfg")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SettingsFile::ToBytes(off).left(length));
        f.close();

        Run run;
        QCOMPARE(run.dlg->SavedProgress(), -1);
        QCOMPARE(run.firstCharacter(), QStringLiteral("高"));
        QCOMPARE(run.modals, QStringList{"StartHelp"});
        QCOMPARE(run.dlg->lessons().bookPath(), SettingsFile::Defaults(AppDir(dir)).book);
        QCOMPARE(run.dlg->lessons().button(0).text(), QStringLiteral("一"));
        QVERIFY(!run.dlg->ThemeBitmap().isNull());
        for (int id : {IDC_SHOW_UNDERLAY, IDC_SHOW_SAMPLE, IDC_SHOW_GRID, IDC_HINT, IDC_DEMO_FIRST,
                       IDC_MUSIC_ON, IDC_SHOW_PINYIN})
            QVERIFY2(run.dlg->CheckBox(id)->isChecked(), qPrintable(QString::number(id)));
        run.exit();
        const SettingsRecord saved = SettingsFile::FromBytes(FileBytes(dir.file(QStringLiteral("tamocf.cfg"))));
        QCOMPARE(FileBytes(dir.file(QStringLiteral("tamocf.cfg"))).size(), 672);
        QCOMPARE(SettingsFile::Paths(saved).book, SettingsFile::Defaults(AppDir(dir)).book);
        QCOMPARE(saved.nShowGrid, 1);
    }

    // The program directory moved: the records name the old place. The textbook, theme,
    // music and sounds are read from the same folders here, the lesson is kept, and the
    // records are written with the current paths.
    void movedProgramDirectory()
    {
        ProgramDir dir;
        const QByteArray here = AppDir(dir);
        const QByteArray old = here + "-moved-away";
        QVERIFY(!QFileInfo::exists(QString::fromUtf8(Gbk::ToLocalPath(old))));
        SettingsPaths p = SettingsFile::Defaults(old);
        p.theme = old + "/theme/charming3.bmp";
        p.music = old + "/bmusic/start2.mp3";
        WriteSettingsFile(dir, p);
        ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")), ProgressFile::MakeRecord(p.book, 2));

        {
            Run run;
            QCOMPARE(run.dlg->lessons().bookPath(), here + G("/book/基础篇.txt"));
            QCOMPARE(run.dlg->ThemePath(), here + "/theme/charming3.bmp");
            QCOMPARE(run.dlg->media().musicFile(), here + "/bmusic/start2.mp3");
            QCOMPARE(run.dlg->media().rightFile(), here + "/bmusic/right1.mp3");
            QCOMPARE(run.dlg->media().errorFile(), here + "/bmusic/error1.mp3");
            QVERIFY(!run.dlg->ThemeBitmap().isNull());
            QCOMPARE(run.dlg->SavedProgress(), 1);
            QCOMPARE(run.dlg->lessons().lessonIndex(), 2);
            QCOMPARE(run.firstCharacter(), QStringLiteral("百"));
            QVERIFY(run.modals.isEmpty());
            run.exit();
        }
        const SettingsPaths saved = SettingsFile::Paths(SettingsFile::FromBytes(FileBytes(dir.file(QStringLiteral("tamocf.cfg")))));
        QCOMPARE(saved.book, here + G("/book/基础篇.txt"));
        QCOMPARE(saved.theme, here + "/theme/charming3.bmp");
        QCOMPARE(saved.music, here + "/bmusic/start2.mp3");
        QCOMPARE(saved.rightSound, here + "/bmusic/right1.mp3");
        int32_t lesson = 0;
        QCOMPARE(ProgressFile::FindFirst(dir.file(QStringLiteral("xxjd.cfg")),
                                         [&](const QByteArray& path) { return path == saved.book; }, &lesson),
                 1);
        QCOMPARE(lesson, 2);
    }

    // Theme and music paths that are no regular files are missing files: no bitmap, silent
    // music, no message, and the start is not held up.
    void specialThemeAndMusic_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("directory") << "directory";
        QTest::newRow("/dev/zero") << "/dev/zero";
    }
    void specialThemeAndMusic()
    {
        QFETCH(QString, kind);
        ProgramDir dir;
        SettingsPaths p = SettingsFile::Defaults(AppDir(dir));
        p.theme = Gbk::FromUnicode(SpecialFile(kind, dir.file(QStringLiteral("theme/special.bmp"))));
        p.music = Gbk::FromUnicode(SpecialFile(kind, dir.file(QStringLiteral("bmusic/special.mp3"))));
        WriteSettingsFile(dir, p);
        Run run;
        QCOMPARE(run.dlg->ThemePath(), p.theme);
        QVERIFY(run.dlg->ThemeBitmap().isNull());
        QVERIFY(run.dlg->Engine().IsOn(Play::Switch::Music));
        QCOMPARE(run.dlg->media().isMusicOpen(), false);
        QVERIFY(run.fs.messages.shown.isEmpty());
        run.exit();
    }

    void reviewBookIsWrittenAnewAtStart()
    {
        ProgramDir dir;
        const qint64 now = FakeClock().now;
        auto add = [&](const char* hanzi, bool ok) {
            LearningRecord record(dir.path());
            LearningRecord::Attempt row;
            row.time = now;
            row.hanzi = Gbk::FromUtf8(hanzi);
            row.ok = ok;
            QVERIFY(record.Add(row));
        };
        add("天", false);
        add("地", false);
        {
            Run first;
            first.fs.dialogs.run = [](QDialog& d) {
                auto& chooser = dynamic_cast<TextbookChooser&>(d);
                chooser.setUp();
                chooser.m_list->topLevelItem(0)->setSelected(true); // the review book
                chooser.choose();
                return chooser.result();
            };
            first.dlg->OnChooseBook();
            QCOMPARE(first.dlg->lessons().button(1).text(), QStringLiteral("地"));
            first.exit();
        }
        add("天", true);
        add("人", false);
        Run second;
        QCOMPARE(second.dlg->lessons().bookPath(), Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/复习.txt"));
        QCOMPARE(second.dlg->lessons().button(0).text(), QStringLiteral("地"));
        QCOMPARE(second.dlg->lessons().button(1).text(), QStringLiteral("人"));
        QCOMPARE(second.dlg->lessons().button(2).text(), QString());
        QCOMPARE(second.firstCharacter(), QStringLiteral("地"));
    }
};

MIRELO_TEST_MAIN(TestLessonsStartup)
#include "tst_lessons_startup.moc"
