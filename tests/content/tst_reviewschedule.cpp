// Review by boxes: where a run of results on given days leaves a character, and which
// characters are due on a day, most overdue first.
#include "Gbk.h"
#include "ReviewSchedule.h"

#include <QDateTime>
#include <QtTest>

namespace {

const QDate kDay0(2024, 3, 1);

// "W0 R0 R1": wrong on day 0, right on day 0, right on day 1.
ReviewSchedule::State Run(const QString& results)
{
    ReviewSchedule::State s;
    for (const QString& r : results.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s = ReviewSchedule::Next(s, r[0] == QLatin1Char('R'), kDay0.addDays(r.mid(1).toInt()));
    return s;
}

LearningRecord::Attempt At(const char* hanzi, int day, bool ok, int hour = 10)
{
    LearningRecord::Attempt a;
    a.hanzi = Gbk::FromUtf8(hanzi);
    a.time = QDateTime(kDay0.addDays(day), QTime(hour, 0)).toSecsSinceEpoch();
    a.ok = ok;
    return a;
}

} // namespace

class TestReviewSchedule : public QObject {
    Q_OBJECT
private slots:
    void boxes_data()
    {
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("dueDay"); // -1: not in the review
        QTest::newRow("never wrong") << "R0 R3" << 0 << -1;
        QTest::newRow("wrong: box 1 at once") << "W5" << 1 << 5;
        QTest::newRow("right at once: box 2 next day") << "W0 R0" << 2 << 1;
        QTest::newRow("box 3 after 3 days") << "W0 R0 R1" << 3 << 4;
        QTest::newRow("box 4 after 7 days") << "W0 R0 R1 R4" << 4 << 11;
        QTest::newRow("box 5 after 21 days") << "W0 R0 R1 R4 R11" << 5 << 32;
        QTest::newRow("right after the 21 days leaves") << "W0 R0 R1 R4 R11 R32" << 0 << -1;
        QTest::newRow("right before the 21 days are over") << "W0 R0 R1 R4 R11 R31" << 5 << 32;
        QTest::newRow("late rights count from their own day") << "W0 R2 R9 R20" << 4 << 27;
        QTest::newRow("early right changes nothing") << "W0 R0 R0 R0" << 2 << 1;
        QTest::newRow("right before its day in box 3") << "W0 R0 R1 R3" << 3 << 4;
        QTest::newRow("wrong in box 3: back to box 1") << "W0 R0 R1 W2" << 1 << 2;
        QTest::newRow("wrong the same day as a right") << "W0 R0 W0" << 1 << 0;
        QTest::newRow("learnt, then wrong again") << "W0 R0 R1 R4 R11 R32 W40" << 1 << 40;
        QTest::newRow("back in box 1 starts again") << "W0 R0 W1 R1" << 2 << 2;
    }
    void boxes()
    {
        QFETCH(QString, results);
        QFETCH(int, box);
        QFETCH(int, dueDay);
        const ReviewSchedule::State s = Run(results);
        QCOMPARE(s.box, box);
        QCOMPARE(s.due, dueDay < 0 ? QDate() : kDay0.addDays(dueDay));
    }

    void dueCharactersMostOverdueFirst()
    {
        // In time order, as the record holds them.
        const QList<LearningRecord::Attempt> rows = {
            At("大", 0, false),                                     // box 1, due day 0
            At("小", 0, true),                                      // never wrong
            At("中", 0, false), At("中", 0, true),
            At("多", 1, false), At("多", 1, true),                  // box 2, due day 2
            At("中", 1, true),
            At("上", 2, false), At("上", 2, true),
            At("少", 3, false, 10),                                 // box 1, due day 3
            At("下", 3, false, 12),                                 // the same, wrong later
            At("上", 3, true),                                      // box 3, due day 6
            At("中", 4, true), At("中", 11, true), At("中", 32, true), // left the review
        };
        auto names = [](const QList<ReviewSchedule::DueCharacter>& due) {
            QStringList n;
            for (const auto& d : due)
                n << Gbk::ToUnicode(d.hanzi) + QString::number(d.box);
            return n;
        };
        // The record on a day holds the rows up to that day.
        auto dueOn = [&rows](int day) {
            QList<LearningRecord::Attempt> upTo;
            for (const auto& a : rows)
                if (QDateTime::fromSecsSinceEpoch(a.time).date() <= kDay0.addDays(day))
                    upTo.append(a);
            return ReviewSchedule::DueOn(upTo, kDay0.addDays(day));
        };
        QCOMPARE(names(dueOn(1)), QStringList{"大1"});
        QCOMPARE(names(dueOn(5)), (QStringList{"大1", "多2", "少1", "下1"}));
        QCOMPARE(names(dueOn(30)), (QStringList{"大1", "多2", "少1", "下1", "上3"}));
        const auto due = dueOn(30);
        QCOMPARE(due[1].due, kDay0.addDays(2));
    }

    void rowFromAFastClockCountsAsToday_data()
    {
        QTest::addColumn<int>("stampedDay"); // the wrong result's day, today being day 0
        QTest::addColumn<int>("rightDay");   // a right result after it (-1: none)
        QTest::addColumn<QStringList>("due");
        QTest::newRow("ten years fast, then corrected") << 3652 << -1 << QStringList{"大1"};
        QTest::newRow("a right answer the next day moves it up") << 3652 << 1 << QStringList{};
        QTest::newRow("a clock right all the time") << 0 << 1 << QStringList{};
    }
    void rowFromAFastClockCountsAsToday()
    {
        QFETCH(int, stampedDay);
        QFETCH(int, rightDay);
        QFETCH(QStringList, due);
        QList<LearningRecord::Attempt> rows = {At("大", stampedDay, false)};
        if (rightDay >= 0)
            rows.append(At("大", rightDay, true));
        const QDate today = kDay0.addDays(qMax(0, rightDay));
        QStringList names;
        for (const auto& d : ReviewSchedule::DueOn(rows, today))
            names << Gbk::ToUnicode(d.hanzi) + QString::number(d.box);
        QCOMPARE(names, due);
        if (rightDay >= 0) // box 2 from the right answer's day, not from years ahead
            QCOMPARE(ReviewSchedule::DueOn(rows, today.addDays(1)).size(), 1);
    }
};

QTEST_APPLESS_MAIN(TestReviewSchedule)
#include "tst_reviewschedule.moc"
