// The lesson buttons, previous / next, the textbook change, and the settings and progress
// files as the main window reads and writes them.
#include "TextbookChooser.h"
#include "MainWindow.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "ProgressFile.h"
#include "ScreenLayout.h"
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
#include <cstring>

namespace {

// Checks how a main window moves through a textbook's lessons and what it leaves on disk, without
// running its start-up. The tests build a Window on a temporary program directory, write textbooks
// as GBK bytes there, and call the same handlers that the buttons and menus use. Results are
// compared on three sides: the five buttons, the lesson index, and the bytes of tamocf.cfg and
// xxjd.cfg. Dialogs and messages go through FakeServices, so a handler for a dialog must be
// installed before the call that opens it.
QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// A file that cannot be opened gives an empty array, the same as an empty file, so callers find a
// missing file through the size they compare.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Missing parent directories are created first, so a textbook can be written before its book
// directory exists. QVERIFY returns from this helper alone: a failure is recorded, but the calling
// test runs on. The file is closed at the end of the function, so the bytes are there for the next
// reader.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A main window that was not started: just what the lesson operations use.
struct Window {
    // Declared before dlg because dlg is built from its services. Members are destroyed in reverse
    // order, so the window goes first, then the directory, then the services.
    FakeServices fs;
    QTemporaryDir dir;
    MainWindow dlg{fs.services()};

    // The program directory has to be set before any path is derived from it, so that settings and
    // progress land in the temporary directory. Five buttons are made because buttons() and
    // hanzi() read indexes 0 to 4.
    Window()
    {
        const QByteArray d = Gbk::FromUnicode(dir.path());
        dlg.settings().setProgramDir(d);
        dlg.lessons().makeButtons(5);
    }
    QByteArray appDir() const { return Gbk::FromUnicode(dir.path()); }
    QString file(const char* rel) const { return dir.filePath(QString::fromUtf8(rel)); }
    // A textbook below the program directory; returns its GBK path.
    QByteArray book(const char* name, const QByteArray& content)
    {
        // The content is written as it stands and must already be GBK, while the name comes as
        // UTF-8 and is converted once for the file system and once for the returned path.
        WriteFile(file("book/") + QString::fromUtf8(name), content);
        return appDir() + "/book/" + G(name);
    }
    // The five button texts joined by bars, blanks included, so there are always four bars: a
    // lesson of 大小多少 gives "大|小|多|少|", and five blank buttons give "||||".
    QString buttons() const
    {
        QStringList t;
        for (int i = 0; i < 5; ++i)
            t << dlg.lessons().button(i).text();
        return t.join(QLatin1Char('|'));
    }
    // Same form as buttons(), but from the GBK bytes each button stores beside its text. The
    // QByteArray is built up to the terminating NUL, so an empty string counts as a blank button.
    QString hanzi() const
    {
        QStringList t;
        for (int i = 0; i < 5; ++i)
            t << Gbk::ToUnicode(QByteArray(dlg.lessons().button(i).m_szHanzi));
        return t.join(QLatin1Char('|'));
    }
    // Answers the chooser with the textbook of the given title (empty: Cancel).
    void chooseOnOpen(const QString& title)
    {
        // The title is captured by value because the handler runs later, when OnChooseBook opens
        // the dialog, and it stays installed until it is replaced. The cast is to a reference, so
        // a dialog of another type throws instead of being answered wrongly.
        fs.dialogs.run = [title](QDialog& d) {
            // The chooser is filled by setUp before the search, since the list has to hold its
            // rows before one can be selected. The title must match the first column exactly, so
            // 复习 does not match the longer title shown when nothing is due.
            auto& chooser = dynamic_cast<TextbookChooser&>(d);
            chooser.setUp();
            for (int i = 0; i < chooser.m_list->topLevelItemCount(); ++i)
                if (chooser.m_list->topLevelItem(i)->text(0) == title)
                    chooser.m_list->topLevelItem(i)->setSelected(true);
            if (title.isEmpty())
                chooser.cancel();
            else
                chooser.choose();
            return chooser.result();
        };
    }
};

// Reads a signed 32-bit little-endian value whatever the byte order of the machine. There is no
// bounds check: four bytes must exist at offset, which is why the tests compare the file size
// first.
qint32 WordAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// the ending _data. Each test builds its own Window, so no textbook, progress or message passes
// from one to the next.
class TestLessons : public QObject {
    Q_OBJECT
private slots:
    // Lessons count from 0, texts has the form of buttons(), and filled is the number of buttons
    // that hold a character. With the textbook two, lesson 0 is 大小多少 and fills four, lesson 1 is
    // 上中下 and fills three.
    void buttons_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<int>("filled");
        const QByteArray two = G("大小多少\n上中下\n");
        QTest::newRow("four and one blank") << two << 0 << QStringLiteral("大|小|多|少|") << 4;
        QTest::newRow("three and two blanks") << two << 1 << QStringLiteral("上|中|下||") << 3;
        // Characters beyond the fifth are dropped, not carried over to another lesson.
        QTest::newRow("seven show five") << G("一二三四五六七") << 0
                                         << QStringLiteral("一|二|三|四|五") << 5;
        QTest::newRow("numbered line") << G("1.天地人") << 0 << QStringLiteral("天|地|人||") << 3;
        // Empty lines and lines of only spaces and tabs are not counted, so 上下 on the fourth line
        // is lesson 1.
        QTest::newRow("blank lines are no lesson") << G("大小\n\n  \t\n上下\n") << 1
                                                   << QStringLiteral("上|下|||") << 2;
        // A space ends an entry just as a line break does, so this single line holds lessons 0 and
        // 1.
        QTest::newRow("two entries on one line") << G("大小 上下") << 1
                                                 << QStringLiteral("上|下|||") << 2;
        // Unlike a blank line, a line of digits does count as a lesson: it loads successfully and
        // leaves all five buttons empty.
        QTest::newRow("a lesson without characters") << G("大小\n123\n") << 1
                                                     << QStringLiteral("||||") << 0;
        QTest::newRow("a GBK character outside the lessons' range")
            << QByteArray("\x81\xA2") + G("高人\n") << 0 << QStringLiteral("高|人|||") << 2;
    }
    void buttons()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, lesson);
        QFETCH(QString, texts);
        QFETCH(int, filled);
        Window w;
        w.dlg.lessons().setBookPath(w.book("t.txt", content));
        // A full lesson first, so that blanks must be cleared.
        w.dlg.lessons().button(4).setText(QStringLiteral("旧"));
        // The stored character is set along with the text, because a blank button must lose both;
        // the lesson loaded next is compared through buttons() and hanzi().
        std::strcpy(w.dlg.lessons().button(4).m_szHanzi, G("旧").constData());
        // loadLesson returns 1 when the lesson exists, even if it has no characters, and -1 when
        // it does not.
        QCOMPARE(w.dlg.lessons().loadLesson(lesson), 1);
        QCOMPARE(w.buttons(), texts);
        QCOMPARE(w.hanzi(), texts);
        QCOMPARE(w.dlg.lessons().filledButtons(), filled);
    }

    void tooltips()
    {
        Window w;
        w.dlg.lessons().setBookPath(w.book("t.txt", G("天地人")));
        // An old tip is placed on a button that the three-character lesson leaves blank, so the
        // test shows that tips are cleared and not only overwritten.
        w.dlg.lessons().button(4).setToolTip(QStringLiteral("学习旧字"));
        w.dlg.lessons().loadLesson(0);
        QCOMPARE(w.dlg.lessons().button(0).toolTip(), QStringLiteral("学习天字"));
        QCOMPARE(w.dlg.lessons().button(2).toolTip(), QStringLiteral("学习人字"));
        QVERIFY(w.dlg.lessons().button(3).toolTip().isEmpty());
        QVERIFY(w.dlg.lessons().button(4).toolTip().isEmpty());
    }

    // The textbook has lessons 0 and 1, so 2 is the first number past its end. The other row asks
    // for a lesson that would exist, but from a path with no file.
    void missingLessonLeavesTheButtons_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("lesson");
        QTest::newRow("past the end") << true << 2;
        QTest::newRow("no file") << false << 0;
    }
    void missingLessonLeavesTheButtons()
    {
        QFETCH(bool, fileExists);
        QFETCH(int, lesson);
        Window w;
        w.dlg.lessons().setBookPath(w.book("t.txt", G("大小多少\n上中下\n")));
        w.dlg.lessons().loadLesson(0);
        // The path is changed only after lesson 0 is on the buttons, so there is something that
        // the failed load could wrongly clear.
        if (!fileExists)
            w.dlg.lessons().setBookPath(w.dlg.lessons().bookPath() + "x");
        QCOMPARE(w.dlg.lessons().loadLesson(lesson), -1);
        QCOMPARE(w.buttons(), QStringLiteral("大|小|多|少|"));
    }

    void stepping()
    {
        Window w;
        w.dlg.lessons().setBookPath(w.book("t.txt", G("大小多少\n上中下\n")));
        w.dlg.lessons().loadLesson(0);
        // Each step is saved at once, so that a forced quit loses nothing.
        auto saved = [&] {
            // The record carries the book path to look for and -1 as its lesson. Read returns 1
            // and fills in the lesson when the file holds that book; otherwise the result is -1,
            // which no real lesson equals.
            ProgressRecord record = ProgressFile::MakeRecord(w.dlg.lessons().bookPath(), -1);
            return ProgressFile::Read(w.file("xxjd.cfg"), record) == 1 ? record.nLesson : -1;
        };
        w.dlg.OnNextLesson();
        QCOMPARE(w.dlg.lessons().lessonIndex(), 1);
        QCOMPARE(w.buttons(), QStringLiteral("上|中|下||"));
        QCOMPARE(saved(), 1);
        w.dlg.OnPrevLesson();
        QCOMPARE(w.dlg.lessons().lessonIndex(), 0);
        QCOMPARE(w.buttons(), QStringLiteral("大|小|多|少|"));
        QCOMPARE(saved(), 0);
        QVERIFY(w.fs.messages.shown.isEmpty());
    }

    void endsShowTheirMessages_data()
    {
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("texts");
        QTest::newRow("previous at the first") << false << 0 << QStringLiteral("已到头了")
                                               << QStringLiteral("大|小|多|少|");
        QTest::newRow("next at the last") << true << 1 << QStringLiteral("后面没有了")
                                          << QStringLiteral("上|中|下||");
    }
    void endsShowTheirMessages()
    {
        QFETCH(bool, next);
        QFETCH(int, lesson);
        QFETCH(QString, message);
        QFETCH(QString, texts);
        Window w;
        w.dlg.lessons().setBookPath(w.book("t.txt", G("大小多少\n上中下\n")));
        // Both the index and the buttons are brought to the starting lesson, so the refused step
        // can be checked to leave each of them alone.
        w.dlg.lessons().setLessonIndex(lesson);
        w.dlg.lessons().loadLesson(lesson);
        if (next)
            w.dlg.OnNextLesson();
        else
            w.dlg.OnPrevLesson();
        QCOMPARE(w.fs.messages.shown.size(), 1);
        QCOMPARE(Gbk::ToUnicode(w.fs.messages.shown[0].first), message);
        QCOMPARE(w.fs.messages.shown[0].second, QByteArray("Mirelo3.2"));
        QCOMPARE(w.dlg.lessons().lessonIndex(), lesson);
        QCOMPARE(w.buttons(), texts);
    }

    // A textbook that cannot be read is treated like one that has ended: one message, and the
    // index stays at 0.
    void nextWithoutTheFileSaysThereIsNoMore()
    {
        Window w;
        w.dlg.lessons().setBookPath(w.appDir() + "/book/none.txt");
        w.dlg.OnNextLesson();
        QCOMPARE(w.dlg.lessons().lessonIndex(), 0);
        QCOMPARE(w.fs.messages.shown.size(), 1);
        QCOMPARE(w.fs.messages.shown[0].first, G("后面没有了"));
    }

    // A stored lesson outside the textbook is read as its nearest lesson; the next button
    // never counts past the largest lesson number.
    void storedLessonIsClampedIntoTheTextbook_data()
    {
        QTest::addColumn<bool>("textbook");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<int>("afterNext"); // the lesson after the next button
        // The textbook has lessons 0 and 1, so -5 becomes 0, while 1000 and INT_MAX become 1. From
        // 0 the next button reaches 1; from 1 it has nowhere to go.
        QTest::newRow("-5") << true << -5 << 0 << QStringLiteral("大|小|多|少|") << 1;
        QTest::newRow("1000") << true << 1000 << 1 << QStringLiteral("上|中|下||") << 1;
        QTest::newRow("INT_MAX") << true << INT_MAX << 1 << QStringLiteral("上|中|下||") << 1;
        QTest::newRow("no textbook, -5") << false << -5 << 0 << QStringLiteral("||||") << 0;
        // Without the file there is no last lesson to clamp to, so only negative values are
        // corrected and INT_MAX is kept. The next button must then not add one, as that would
        // overflow the int.
        QTest::newRow("no textbook, INT_MAX") << false << INT_MAX << INT_MAX << QStringLiteral("||||") << INT_MAX;
    }
    void storedLessonIsClampedIntoTheTextbook()
    {
        QFETCH(bool, textbook);
        QFETCH(int, stored);
        QFETCH(int, lesson);
        QFETCH(QString, texts);
        QFETCH(int, afterNext);
        Window w;
        const QByteArray book = textbook ? w.book("t.txt", G("大小多少\n上中下\n")) : w.appDir() + "/book/none.txt";
        // The record is written directly, because the window itself would not step to such a
        // lesson. Appended confirms that the progress file held no record for this book.
        QCOMPARE(ProgressFile::Write(w.file("xxjd.cfg"), ProgressFile::MakeRecord(book, stored)),
                 ProgressFile::WriteResult::Appended);
        w.dlg.lessons().setBookPath(book);
        QCOMPARE(w.dlg.ReadProgress(book), 1);
        QCOMPARE(w.dlg.lessons().lessonIndex(), lesson);
        w.dlg.lessons().loadLesson(w.dlg.lessons().lessonIndex());
        QCOMPARE(w.buttons(), texts);
        // Next from there: a lesson of the textbook, or "后面没有了" with the index kept.
        w.dlg.OnNextLesson();
        QCOMPARE(w.dlg.lessons().lessonIndex(), afterNext);
        // A row where afterNext equals lesson is one where the step was refused, so exactly one
        // message is expected; otherwise none.
        QCOMPARE(w.fs.messages.shown.size(), afterNext == lesson ? 1 : 0);
        if (afterNext == lesson)
            QCOMPARE(w.fs.messages.shown[0].first, G("后面没有了"));
    }

    // 甲 is left at lesson 3, 乙 has no record and starts at 0, then moves to 1. Going back to each
    // must bring back 3 and 1, which works only if the lesson being left is saved under its own
    // book path.
    void changingTextbooksKeepsEachLesson()
    {
        Window w;
        const QByteArray a = w.book("甲.txt", G("一\n二\n三\n四\n五\n"));
        const QByteArray b = w.book("乙.txt", G("大\n小\n"));
        w.dlg.lessons().setBookPath(a);
        w.dlg.lessons().setLessonIndex(3);
        w.dlg.lessons().loadLesson(3);

        w.chooseOnOpen(QStringLiteral("乙"));
        w.dlg.OnChooseBook();
        QCOMPARE(w.dlg.lessons().bookPath(), b);
        QCOMPARE(w.dlg.lessons().lessonIndex(), 0);
        QCOMPARE(w.buttons(), QStringLiteral("大||||"));
        w.dlg.OnNextLesson();

        w.chooseOnOpen(QStringLiteral("甲"));
        w.dlg.OnChooseBook();
        QCOMPARE(w.dlg.lessons().bookPath(), a);
        QCOMPARE(w.dlg.lessons().lessonIndex(), 3);
        QCOMPARE(w.buttons(), QStringLiteral("四||||"));
        // Two records of 132 bytes, one for each textbook. The size is the same after the next
        // change, so a known book's record is replaced and not added again.
        QCOMPARE(FileBytes(w.file("xxjd.cfg")).size(), 264);

        w.chooseOnOpen(QStringLiteral("乙"));
        w.dlg.OnChooseBook();
        QCOMPARE(w.dlg.lessons().lessonIndex(), 1);
        QCOMPARE(FileBytes(w.file("xxjd.cfg")).size(), 264);
    }

    void reviewBookIsChosenAndSteppedLikeATextbook()
    {
        Window w;
        const QByteArray a = w.book("甲.txt", G("大小多少\n上中下\n"));
        w.dlg.lessons().setBookPath(a);
        w.dlg.lessons().loadLesson(0);
        const qint64 now = w.fs.clock.now;
        // Adds one attempt to the learning record in the window's program directory, which is
        // where the review book gets its characters. Times are in seconds on the fake clock, so
        // now - 86400 is one day earlier.
        auto result = [&](const char* hanzi, bool ok, qint64 at) {
            LearningRecord record(w.dir.path());
            LearningRecord::Attempt row;
            row.time = at;
            row.textbook = a;
            row.hanzi = G(hanzi);
            row.ok = ok;
            row.wrongPositions = ok ? "" : "1,";
            QVERIFY(record.Add(row));
        };
        // Nothing due yet: the book is listed and holds one empty lesson.
        w.chooseOnOpen(QStringLiteral("复习（没有要复习的字）"));
        w.dlg.OnChooseBook();
        // The review book lies directly in the program directory, not in book like the textbooks.
        const QByteArray review = w.appDir() + G("/复习.txt");
        QCOMPARE(w.dlg.lessons().bookPath(), review);
        QCOMPARE(w.buttons(), QStringLiteral("||||"));
        w.chooseOnOpen(QStringLiteral("甲"));
        w.dlg.OnChooseBook();

        // Seven characters went wrong, the first of them yesterday: most overdue first.
        result("口", false, now - 86400);
        for (const char* h : {"天", "地", "人", "你", "我", "他"})
            result(h, false, now - 60);
        w.chooseOnOpen(QStringLiteral("复习"));
        w.dlg.OnChooseBook();
        QCOMPARE(w.dlg.lessons().bookPath(), review);
        QByteArray title;
        QVERIFY(ScreenLayout::BookTitle(w.dlg.lessons().bookPath(), title));
        QCOMPARE(Gbk::ToUnicode(title), QStringLiteral("复习"));
        QCOMPARE(w.buttons(), QStringLiteral("口|天|地|人|你"));
        w.dlg.OnNextLesson();
        QCOMPARE(w.buttons(), QStringLiteral("我|他|||"));
        w.dlg.OnNextLesson();
        QCOMPARE(w.fs.messages.shown.last().first, G("后面没有了"));
        QCOMPARE(w.dlg.lessons().lessonIndex(), 1);

        // Left and chosen again with the same characters due: its lesson comes back.
        w.chooseOnOpen(QStringLiteral("甲"));
        w.dlg.OnChooseBook();
        // Leaving the review book must store its lesson under its own path, like any textbook. The
        // -1 is replaced only if that record is found.
        ProgressRecord stored = ProgressFile::MakeRecord(review, -1);
        QCOMPARE(ProgressFile::Read(w.file("xxjd.cfg"), stored), 1);
        QCOMPARE(stored.nLesson, 1);
        w.chooseOnOpen(QStringLiteral("复习"));
        w.dlg.OnChooseBook();
        QCOMPARE(w.dlg.lessons().lessonIndex(), 1);
        QCOMPARE(w.buttons(), QStringLiteral("我|他|||"));

        // While it is on the buttons its lessons stay, though 口 is now right.
        result("口", true, now);
        w.chooseOnOpen(QStringLiteral("复习"));
        w.dlg.OnChooseBook();
        w.dlg.OnPrevLesson();
        QCOMPARE(w.buttons(), QStringLiteral("口|天|地|人|你"));
        // Chosen anew, it holds what is due now and starts at its first lesson.
        w.chooseOnOpen(QStringLiteral("甲"));
        w.dlg.OnChooseBook();
        w.chooseOnOpen(QStringLiteral("复习"));
        w.dlg.OnChooseBook();
        // Without 口 the remaining characters move up by one, so 我 is now the fifth of the first
        // lesson.
        QCOMPARE(w.dlg.lessons().lessonIndex(), 0);
        QCOMPARE(w.buttons(), QStringLiteral("天|地|人|你|我"));
    }

    void choosingTheSameOrCancellingChangesNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("the same textbook") << QStringLiteral("甲");
        QTest::newRow("cancel") << QString();
    }
    // Index 2 is used because a wrongly repeated change of book would be likely to show as another
    // lesson. The missing progress file shows that nothing was saved either.
    void choosingTheSameOrCancellingChangesNothing()
    {
        QFETCH(QString, title);
        Window w;
        const QByteArray a = w.book("甲.txt", G("一\n二\n三\n"));
        w.book("乙.txt", G("大\n小\n"));
        w.dlg.lessons().setBookPath(a);
        w.dlg.lessons().setLessonIndex(2);
        w.dlg.lessons().loadLesson(2);
        w.chooseOnOpen(title);
        w.dlg.OnChooseBook();
        QCOMPARE(w.dlg.lessons().bookPath(), a);
        QCOMPARE(w.dlg.lessons().lessonIndex(), 2);
        QCOMPARE(w.buttons(), QStringLiteral("三||||"));
        QVERIFY(!QFile::exists(w.file("xxjd.cfg")));
    }

    // One call to WriteSettings writes both files. A progress record is the book path ended by a
    // NUL, with the lesson number at byte 128, which makes 132 bytes in all.
    void exitSavesSettingsThenProgress()
    {
        Window w;
        w.dlg.ApplySettings(false);
        w.dlg.lessons().setLessonIndex(6);
        QCOMPARE(w.dlg.WriteSettings(), 0);
        const QByteArray settings = FileBytes(w.file("tamocf.cfg"));
        QCOMPARE(settings.size(), 672);
        const QByteArray progress = FileBytes(w.file("xxjd.cfg"));
        QCOMPARE(progress.size(), 132);
        const QByteArray book = w.appDir() + G("/book/基础篇.txt");
        QCOMPARE(progress.left(book.size() + 1), book + '\0');
        QCOMPARE(WordAt(progress, 128), 6);
        QCOMPARE(w.dlg.ReadProgress(book), 1);
        // The index is moved away first, since the value 6 would otherwise still be there from
        // before and prove nothing about the file. It comes back as 6 without clamping because
        // this directory holds no such textbook.
        w.dlg.lessons().setLessonIndex(0);
        QCOMPARE(w.dlg.ReadProgress(book), 1);
        QCOMPARE(w.dlg.lessons().lessonIndex(), 6);
    }

    // When no settings could be read, ApplySettings(false) derives each path from the program
    // directory and turns on every switch but stroke-by-stroke checking. The stored book path
    // stays empty, which keeps a default apart from a book read from the file.
    void defaults()
    {
        Window w;
        QVERIFY(!w.dlg.settings().read());
        w.dlg.ApplySettings(false);
        const QByteArray d = w.appDir();
        QCOMPARE(w.dlg.lessons().bookPath(), d + G("/book/基础篇.txt"));
        QCOMPARE(w.dlg.ThemePath(), d + "/theme/charming1.bmp");
        QCOMPARE(w.dlg.media().musicFile(), d + "/bmusic/start1.mp3");
        QCOMPARE(w.dlg.media().rightFile(), d + "/bmusic/right1.mp3");
        QCOMPARE(w.dlg.media().errorFile(), d + "/bmusic/error1.mp3");
        QVERIFY(w.dlg.settings().storedBookPath().isEmpty());
        for (int id : {IDC_SHOW_UNDERLAY, IDC_SHOW_SAMPLE, IDC_SHOW_GRID, IDC_HINT, IDC_DEMO_FIRST,
                       IDC_MUSIC_ON, IDC_SHOW_PINYIN})
            QVERIFY2(w.dlg.CheckBox(id)->isChecked(), qPrintable(QString::number(id)));
        QVERIFY(!w.dlg.CheckBox(IDC_CHECK_EACH)->isChecked());
        // The check boxes are only the visible side; the display flags and the engine's switches
        // are checked too, as they must agree with the boxes.
        QCOMPARE(w.dlg.DisplayFlag(SwitchId::ShowUnderlay), 1);
        QVERIFY(w.dlg.Engine().IsOn(Play::Switch::Hint));
        QVERIFY(!w.dlg.Engine().IsOn(Play::Switch::CheckEachStroke));
    }

    // The settings file begins with eight 4-byte words, one for each switch, at offsets 0 to 28.
    // The grid is the third, so its word is at 2 * 4 = 8.
    void eachSwitchHasItsWord_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("offset");
        QTest::newRow("underlay") << int(IDC_SHOW_UNDERLAY) << 0;
        QTest::newRow("sample") << int(IDC_SHOW_SAMPLE) << 4;
        QTest::newRow("grid") << int(IDC_SHOW_GRID) << 8;
        QTest::newRow("hint") << int(IDC_HINT) << 12;
        QTest::newRow("stroke by stroke") << int(IDC_CHECK_EACH) << 16;
        QTest::newRow("demonstrate first") << int(IDC_DEMO_FIRST) << 20;
        QTest::newRow("music") << int(IDC_MUSIC_ON) << 24;
        QTest::newRow("pinyin") << int(IDC_SHOW_PINYIN) << 28;
    }
    void eachSwitchHasItsWord()
    {
        // Only this switch on: its word alone is 1, and read back its box alone is checked,
        // and the switch itself is on.
        QFETCH(int, box);
        QFETCH(int, offset);
        const QList<int> boxes = {IDC_SHOW_UNDERLAY, IDC_SHOW_SAMPLE, IDC_SHOW_GRID, IDC_HINT,
                                  IDC_CHECK_EACH, IDC_DEMO_FIRST, IDC_MUSIC_ON, IDC_SHOW_PINYIN};
        Window w;
        w.dlg.ApplySettings(false);
        for (int id : boxes)
            w.dlg.CheckBox(id)->setChecked(id == box);
        w.dlg.SetThemePath(w.appDir() + "/theme/charming7.bmp");
        QCOMPARE(w.dlg.WriteSettings(), 0);
        const QByteArray bytes = FileBytes(w.file("tamocf.cfg"));
        QCOMPARE(bytes.size(), 672);
        // Looking at all eight words, not just the expected one, also catches two switches written
        // to the same place or swapped.
        for (int at = 0; at < 32; at += 4)
            QCOMPARE(WordAt(bytes, at), at == offset ? 1 : 0);

        // The next start, from that directory.
        FakeServices fs;
        // A second window with its own services shares no memory with the first, so whatever it
        // shows must have come from the file.
        MainWindow next(fs.services());
        const QString previous = QDir::currentPath();
        // The settings are looked for in the current directory here, so it is changed just for the
        // read and then put back for the tests that follow.
        QDir::setCurrent(w.dir.path());
        QVERIFY(next.settings().read());
        QDir::setCurrent(previous);
        next.ApplySettings(true);
        for (int id : boxes)
            QCOMPARE(next.CheckBox(id)->isChecked(), id == box);
        // Four switches are display flags and four belong to the engine. The map brings both kinds
        // to one bool so that a single loop can compare them.
        const std::map<int, bool> on = {
            {IDC_SHOW_UNDERLAY, next.DisplayFlag(SwitchId::ShowUnderlay) == 1},
            {IDC_SHOW_SAMPLE, next.DisplayFlag(SwitchId::ShowSample) == 1},
            {IDC_SHOW_GRID, next.DisplayFlag(SwitchId::ShowGrid) == 1},
            {IDC_HINT, next.Engine().IsOn(Play::Switch::Hint)},
            {IDC_CHECK_EACH, next.Engine().IsOn(Play::Switch::CheckEachStroke)},
            {IDC_DEMO_FIRST, next.Engine().IsOn(Play::Switch::DemoFirst)},
            {IDC_MUSIC_ON, next.Engine().IsOn(Play::Switch::Music)},
            {IDC_SHOW_PINYIN, next.DisplayFlag(SwitchId::ShowPinyin) == 1},
        };
        for (const auto& [id, state] : on)
            QCOMPARE(state, id == box);
        QCOMPARE(next.ThemePath(), w.appDir() + "/theme/charming7.bmp");
        QCOMPARE(next.media().rightFile(), w.appDir() + "/bmusic/right1.mp3");
        QCOMPARE(next.media().errorFile(), w.appDir() + "/bmusic/error1.mp3");
        QCOMPARE(next.settings().storedBookPath(), w.appDir() + G("/book/基础篇.txt"));
    }

    void storedStates_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("gridOn");
        QTest::addColumn<int>("checked"); // how many boxes are checked
        // A full-size record of zero bytes has every switch off, so each row sets only the words
        // it is about. Only the value 1 means on; 2 must not count as checked.
        QByteArray allTwo(672, '\0');
        for (int i = 0; i < 8; ++i)
            qToLittleEndian<qint32>(2, allTwo.data() + 4 * i);
        QByteArray gridOnly(672, '\0');
        qToLittleEndian<qint32>(1, gridOnly.data() + 8);
        QTest::newRow("a state of 2 reads as off") << allTwo << false << 0;
        QTest::newRow("only the grid") << gridOnly << true << 1;
    }
    void storedStates()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, gridOn);
        QFETCH(int, checked);
        Window w;
        WriteFile(w.file("tamocf.cfg"), file);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(w.dir.path());
        // The result is kept and checked after the directory is restored, because a failing
        // QVERIFY returns from the test at once.
        const bool read = w.dlg.settings().read();
        QDir::setCurrent(previous);
        QVERIFY(read);
        w.dlg.ApplySettings(true);
        int boxes = 0;
        for (int id : {IDC_SHOW_UNDERLAY, IDC_SHOW_SAMPLE, IDC_SHOW_GRID, IDC_HINT, IDC_CHECK_EACH,
                       IDC_DEMO_FIRST, IDC_MUSIC_ON, IDC_SHOW_PINYIN})
            boxes += w.dlg.CheckBox(id)->isChecked() ? 1 : 0;
        QCOMPARE(boxes, checked);
        QCOMPARE(w.dlg.DisplayFlag(SwitchId::ShowGrid), gridOn ? 1 : 0);
        QVERIFY(!w.dlg.Engine().IsOn(Play::Switch::Music));
    }

    // The program directory is pointed at a plain file, below which no file can be created. The
    // failed save returns -1 with a single message, and the listing shows that neither settings
    // nor progress was written elsewhere.
    void unwritableDirectorySavesNothing()
    {
        Window w;
        w.dlg.ApplySettings(false);
        // The program directory is gone (or is not a directory): nothing can be created.
        WriteFile(w.file("plain"), "x");
        const QByteArray gone = w.appDir() + "/plain";
        w.dlg.settings().setProgramDir(gone);
        QCOMPARE(w.dlg.WriteSettings(), -1);
        QCOMPARE(w.fs.messages.shown.size(), 1);
        QCOMPARE(w.fs.messages.shown[0].first, QByteArray("can't open zhe file"));
        QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files), QStringList{"plain"});
    }

    // The 130 letters alone exceed the 128 bytes that a progress record has before its lesson
    // number. The settings are still saved, with the default theme and book in place of the long
    // paths, while progress is neither written nor found.
    void pathsThatDoNotFit()
    {
        Window w;
        w.dlg.ApplySettings(false);
        const QByteArray longName = w.appDir() + "/theme/" + QByteArray(130, 't') + ".bmp";
        const QByteArray longBook = w.appDir() + "/book/" + QByteArray(130, 'b') + ".txt";
        w.dlg.SetThemePath(longName);
        w.dlg.lessons().setBookPath(longBook);
        QCOMPARE(w.dlg.WriteSettings(), 0);
        const SettingsRecord r = SettingsFile::FromBytes(FileBytes(w.file("tamocf.cfg")));
        QCOMPARE(SettingsFile::PathOf(r.szThemePath), w.appDir() + "/theme/charming1.bmp");
        QCOMPARE(SettingsFile::PathOf(r.szBookPath), w.appDir() + G("/book/基础篇.txt"));
        QVERIFY(!QFile::exists(w.file("xxjd.cfg"))); // no record for a path it cannot hold
        QCOMPARE(w.dlg.ReadProgress(longBook), -1);
    }

    void startHelpOnlyOnFirstUse_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no progress") << -1 << true;
        QTest::newRow("progress") << 1 << false;
    }
    // A saved progress of -1 means that no record was found, which is taken as first use. The
    // number of dialogs run shows whether the help appeared.
    void startHelpOnlyOnFirstUse()
    {
        QFETCH(int, saved);
        QFETCH(bool, shown);
        Window w;
        int runs = 0;
        w.fs.dialogs.run = [&](QDialog& d) {
            ++runs;
            // Comparing with a QByteArray compares the characters of the class name, not two
            // pointers. Any other dialog gets -1.
            return d.metaObject()->className() == QByteArray("StartHelp") ? 1 : -1;
        };
        w.dlg.SetSavedProgress(saved);
        w.dlg.ShowStartHelp();
        QCOMPARE(runs, shown ? 1 : 0);
    }
};

MIRELO_TEST_MAIN(TestLessons)
#include "tst_lessons.moc"
