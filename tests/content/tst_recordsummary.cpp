// What the learning report counts: days by the local calendar, each textbook's lessons
// and first attempts, the characters wrong most often and their wrong positions.
#include "Gbk.h"
#include "RecordSummary.h"

#include <QDateTime>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// "Today" is a fixed date handed to RecordSummary::Of, so the results do not change with the day
// the tests run.
const QDate kToday(2024, 3, 30);
const QByteArray kBookA = Gbk::FromUtf8("/home/pupil/mirelo/book/一年级上册.txt");
const QByteArray kBookB = Gbk::FromUtf8("/home/pupil/.local/share/mirelo/复习.txt");

// Builds one attempt in the default mode. Wrong positions are a list with a comma after each
// number, as in "1,2,"; an empty list means the attempt was right, and ok is derived from that so
// the two cannot disagree.
LearningRecord::Attempt At(const QDate& day, const QTime& time, const QByteArray& book, int lesson,
                           const char* hanzi, const char* wrong, double seconds = 10)
{
    LearningRecord::Attempt a;
    a.time = QDateTime(day, time).toSecsSinceEpoch();
    a.textbook = book;
    a.lesson = lesson;
    a.hanzi = Gbk::FromUtf8(hanzi);
    a.wrongPositions = wrong;
    a.ok = a.wrongPositions.isEmpty();
    a.seconds = seconds;
    return a;
}

// The rows run from oldest to newest. The expected numbers in days(), books() and hardest() are
// all worked out from them, so a changed row changes several tests.
QList<LearningRecord::Attempt> Fixture()
{
    const QTime noon(12, 0);
    return {
        // Before the last 30 days: in the books and characters, not in the days.
        At(kToday.addDays(-30), noon, kBookA, 0, "大", ""),
        At(kToday.addDays(-2), noon, kBookA, 0, "小", "1,", 20),
        At(kToday.addDays(-2), noon, kBookA, 0, "小", "", 15),
        At(kToday.addDays(-1), QTime(23, 59, 59), kBookA, 2, "童", "1,2,", 40),
        At(kToday, QTime(0, 0, 1), kBookA, 2, "多", "", 5),
        At(kToday, noon, kBookA, 2, "童", "2,5,", 50),
        At(kToday, noon, kBookB, 0, "童", "2,", 30),
        At(kToday, noon, kBookB, 0, "小", "", 5),
        At(kToday, QTime(13, 0), kBookA, 2, "大", "3,", 8),
    };
}

} // namespace

class TestRecordSummary : public QObject {
    Q_OBJECT
private slots:
    void days()
    {
        const RecordSummary s = RecordSummary::Of(Fixture(), kToday);
        QCOMPARE(s.days.size(), 30);
        // The 30 days include today, so the first is today minus 29. The row dated 30 days back
        // falls just outside, which is why the days add up to 8 of the 9 attempts.
        QCOMPARE(s.days.first().date, kToday.addDays(-29));
        QCOMPARE(s.days.last().date, kToday);
        int total = 0;
        for (const RecordSummary::Day& d : s.days)
            total += d.attempts;
        QCOMPARE(total, 8);
        const RecordSummary::Day& today = s.days[29];
        QCOMPARE(today.attempts, 5);
        QCOMPARE(today.right, 2);
        // 5 + 50 + 30 + 5 + 8 seconds over today's five rows, in both books.
        QCOMPARE(today.seconds, 98.0);
        const RecordSummary::Day& yesterday = s.days[28];
        QCOMPARE(yesterday.attempts, 1); // 23:59:59 is still yesterday
        QCOMPARE(yesterday.right, 0);
        QCOMPARE(s.days[27].attempts, 2);
        QCOMPARE(s.days[27].seconds, 35.0);
        // These two totals cover all rows, including the one too old for the days: 9 attempts at 4
        // different characters.
        QCOMPARE(s.attempts, 9);
        QCOMPARE(s.characters, 4);
    }

    void timeGoneWrong_data()
    {
        QTest::addColumn<int>("daysAhead"); // the row's stamp after today
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("todayAttempts");
        QTest::addColumn<double>("todaySeconds");
        QTest::newRow("stamped ten years ahead") << 3652 << 12.0 << 1 << 12.0;
        QTest::newRow("stamped tomorrow") << 1 << 12.0 << 1 << 12.0;
        QTest::newRow("a clock set back: negative time") << 0 << -31536000.0 << 1 << 0.0;
        QTest::newRow("no number at all") << 0 << std::nan("") << 1 << 0.0;
    }
    // A wrong clock must not lose an attempt. A stamp in the future is counted on the last day,
    // and a time that is negative or not a number adds 0 seconds while the attempt itself still
    // counts.
    void timeGoneWrong()
    {
        QFETCH(int, daysAhead);
        QFETCH(double, seconds);
        QFETCH(int, todayAttempts);
        QFETCH(double, todaySeconds);
        const RecordSummary s
            = RecordSummary::Of({At(kToday.addDays(daysAhead), QTime(12, 0), kBookA, 0, "大", "", seconds)}, kToday);
        QCOMPARE(s.days.last().attempts, todayAttempts);
        QCOMPARE(s.days.last().seconds, todaySeconds);
    }

    void craftedRowsDoNotOverflow()
    {
        LearningRecord::Attempt a = At(kToday, QTime(12, 0), kBookA, std::numeric_limits<int>::max(), "大",
                                       "99999999999999999999,2147483648,7,0,-3,");
        const RecordSummary s = RecordSummary::Of({a}, kToday);
        // Lessons count from 0, so the number reached is normally the highest lesson plus one.
        // Here the sum would pass the largest int, and the result has to stay at that maximum.
        QCOMPARE(s.books[0].lessonsReached, std::numeric_limits<int>::max());
        QCOMPARE(s.hardest.size(), 1);
        // Only the position a character can have is counted.
        QCOMPARE(s.hardest[0].positions, (QList<RecordSummary::Position>{{3, 1}, {7, 1}}));
    }

    void checksAgainAfterOneLoadCountTheirTimeOnce()
    {
        const QList<LearningRecord::Attempt> rows = {
            At(kToday, QTime(10, 0, 0), kBookA, 0, "大", "1,", 30),
            At(kToday, QTime(10, 0, 20), kBookA, 0, "大", "", 50), // the same load: +20
            At(kToday, QTime(10, 5, 0), kBookA, 0, "大", "", 20),  // loaded again: +20
            At(kToday, QTime(10, 6, 0), kBookA, 0, "小", "", 40),
        };
        const RecordSummary s = RecordSummary::Of(rows, kToday);
        QCOMPARE(s.days.last().attempts, 4);
        // Seconds run from the moment the character was loaded. The first two rows both lead back
        // to 09:59:30, so the second adds just 50 - 30 = 20. The sum is 30 + 20 + 20 + 40 = 110,
        // where adding every row in full would give 140.
        QCOMPARE(s.days.last().seconds, 110.0);
    }

    void books()
    {
        const RecordSummary s = RecordSummary::Of(Fixture(), kToday);
        QCOMPARE(s.books.size(), 2);
        const RecordSummary::Book& a = s.books[0];
        // The title is the file name without its folder and ".txt", still in GBK.
        QCOMPARE(Gbk::ToUnicode(a.title), QStringLiteral("一年级上册"));
        // Reached is the highest lesson, 2, counted from one. Practised is 2, because there are
        // rows for lessons 0 and 2 and none for lesson 1.
        QCOMPARE(a.lessonsReached, 3);
        QCOMPARE(a.lessonsPractised, 2);
        QCOMPARE(a.characters, 4);     // 大 小 童 多
        QCOMPARE(a.rightFirstTime, 2); // 大 and 多; 大 went wrong only later
        const RecordSummary::Book& b = s.books[1];
        QCOMPARE(Gbk::ToUnicode(b.title), QStringLiteral("复习"));
        QCOMPARE(b.lessonsReached, 1);
        QCOMPARE(b.characters, 2);
        QCOMPARE(b.rightFirstTime, 0); // 小 was right here at once, but had gone wrong in A
    }

    // The review book counts a character right the first time only if it never went wrong,
    // in any book, before; other books count their own first attempt.
    void rightFirstTimeInTheReviewBook_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<bool>("wrongBefore");
        QTest::addColumn<int>("rightFirstTime");
        QTest::newRow("review, wrong before elsewhere") << kBookB << true << 0;
        QTest::newRow("review, never wrong") << kBookB << false << 1;
        QTest::newRow("textbook, wrong before elsewhere") << Gbk::FromUtf8("/home/pupil/mirelo/book/二年级.txt") << true << 1;
    }
    // The first row puts the character in book A yesterday, right or wrong; the second has it
    // right in the row's book today. That book appears second in the rows, hence index 1.
    void rightFirstTimeInTheReviewBook()
    {
        QFETCH(QByteArray, book);
        QFETCH(bool, wrongBefore);
        QFETCH(int, rightFirstTime);
        const QTime noon(12, 0);
        QList<LearningRecord::Attempt> rows{At(kToday.addDays(-1), noon, kBookA, 0, "木", wrongBefore ? "2," : "")};
        rows.append(At(kToday, noon, book, 0, "木", ""));
        const RecordSummary s = RecordSummary::Of(rows, kToday);
        QCOMPARE(s.books.size(), 2);
        QCOMPARE(s.books[1].characters, 1);
        QCOMPARE(s.books[1].rightFirstTime, rightFirstTime);
    }

    void writtenStrokesAreCountedApartFromPlacedPieces()
    {
        using P = RecordSummary::Position;
        const QTime noon(12, 0);
        LearningRecord::Attempt written = At(kToday, noon, kBookA, 0, "木", "2,4,");
        // Changed after At() has built the row, since the helper has no parameter for the mode.
        written.mode = LearningRecord::Mode::Write;
        const RecordSummary s = RecordSummary::Of({At(kToday, noon, kBookA, 0, "木", "2,"), written}, kToday);
        QCOMPARE(s.hardest.size(), 1);
        // Both attempts count towards how often the character went wrong, while their positions
        // are kept in separate lists. Position 2 therefore appears once in each list and not twice
        // in one.
        QCOMPARE(s.hardest[0].wrong, 2);
        QCOMPARE(s.hardest[0].positions, (QList<P>{{2, 1}}));
        QCOMPARE(s.hardest[0].written, (QList<P>{{2, 1}, {4, 1}}));
    }

    void hardest()
    {
        using P = RecordSummary::Position;
        const RecordSummary s = RecordSummary::Of(Fixture(), kToday);
        // Three of the four characters: 多 was never wrong and is left out.
        QCOMPARE(s.hardest.size(), 3);
        QCOMPARE(Gbk::ToUnicode(s.hardest[0].hanzi), QStringLiteral("童"));
        QCOMPARE(s.hardest[0].wrong, 3);
        QCOMPARE(s.hardest[0].attempts, 3);
        // Pairs of position and count, in order of position. The wrong lists "1,2,", "2,5," and
        // "2," give position 2 three times and positions 1 and 5 once each.
        QCOMPARE(s.hardest[0].positions, (QList<P>{{1, 1}, {2, 3}, {5, 1}}));
        // Once wrong each: the one wrong last comes first.
        QCOMPARE(Gbk::ToUnicode(s.hardest[1].hanzi), QStringLiteral("大"));
        QCOMPARE(s.hardest[1].positions, (QList<P>{{3, 1}}));
        QCOMPARE(Gbk::ToUnicode(s.hardest[2].hanzi), QStringLiteral("小"));
        // All attempts at the character are counted, the right ones too: 小 was tried three times
        // and was wrong once.
        QCOMPARE(s.hardest[2].attempts, 3);
        // The last argument limits how many characters are listed, and 30 is the number of days.
        QCOMPARE(RecordSummary::Of(Fixture(), kToday, 30, 1).hardest.size(), 1);
    }

    // With no rows the days are still all there, each to be shown as zero, so the length of the
    // list depends on the number asked for and not on the data.
    void emptyRecord()
    {
        const RecordSummary s = RecordSummary::Of({}, kToday, 7);
        QCOMPARE(s.days.size(), 7);
        QCOMPARE(s.days.last().attempts, 0);
        QVERIFY(s.books.isEmpty());
        QVERIFY(s.hardest.isEmpty());
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestRecordSummary)
#include "tst_recordsummary.moc"
