// The timing of the short visible answers, in virtual time, and the stars they draw.
#include "Celebration.h"
#include "FeedbackEffects.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

using Effect = FeedbackEffects::Effect;

class TestFeedbackEffects : public QObject {
    Q_OBJECT
private slots:
    void eachEndsWhenItsTimeIsUp_data();
    void eachEndsWhenItsTimeIsUp();
    void aNewSubjectEndsTheOldOne();
    void nothingTicksWhenNothingRuns();
    void starsRiseAndFade();
};

void TestFeedbackEffects::eachEndsWhenItsTimeIsUp_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("ms");
    QTest::newRow("celebration") << int(Effect::Celebration) << 1800;
    QTest::newRow("pulse") << int(Effect::Pulse) << 3000;
    QTest::newRow("refusal") << int(Effect::Refusal) << 300;
}

void TestFeedbackEffects::eachEndsWhenItsTimeIsUp()
{
    QFETCH(int, effect);
    QFETCH(int, ms);
    const Effect e = static_cast<Effect>(effect);
    FakeScheduler time;
    FeedbackEffects effects(time);
    QList<std::pair<long long, bool>> told;
    effects.changed = [&](Effect which, int subject, bool running) {
        QCOMPARE(which, e);
        QCOMPARE(subject, 7);
        told.append({time.now, running});
    };
    effects.Start(e, 7);
    QCOMPARE(told.value(0), (std::pair<long long, bool>{0, true}));
    time.Advance(ms - 1);
    QVERIFY(effects.Running(e));
    time.Advance(1);
    QVERIFY(!effects.Running(e));
    QCOMPARE(told.last(), (std::pair<long long, bool>{ms, false}));
    // Told at every tick between, 40 ms apart.
    QCOMPARE(told.size(), 1 + (ms - 1) / FeedbackEffects::kTickMs + 1);
    QCOMPARE(told[1].first, FeedbackEffects::kTickMs);
}

void TestFeedbackEffects::aNewSubjectEndsTheOldOne()
{
    FakeScheduler time;
    FeedbackEffects effects(time);
    QStringList told;
    effects.changed = [&](Effect, int subject, bool running) {
        if (!running || effects.Elapsed(Effect::Refusal) == 0)
            told << QStringLiteral("%1 %2").arg(subject).arg(running ? "on" : "off");
    };
    effects.Start(Effect::Refusal, 2);
    time.Advance(120);
    effects.Start(Effect::Refusal, 3);
    QCOMPARE(told, (QStringList{"2 on", "2 off", "3 on"}));
    QCOMPARE(effects.Subject(Effect::Refusal), 3);
    QVERIFY(time.RunAll());
    QCOMPARE(told.last(), QStringLiteral("3 off"));
    // The others run on beside it, each with its own time.
    effects.Start(Effect::Celebration);
    effects.Start(Effect::Refusal, 4);
    time.Advance(400);
    QVERIFY(effects.Running(Effect::Celebration));
    QVERIFY(!effects.Running(Effect::Refusal));
    effects.StopAll();
    QVERIFY(!effects.Running(Effect::Celebration));
    QVERIFY(!time.Pending());
}

void TestFeedbackEffects::nothingTicksWhenNothingRuns()
{
    FakeScheduler time;
    FeedbackEffects effects(time);
    QVERIFY(!time.Pending());
    effects.Start(Effect::Pulse);
    effects.Stop(Effect::Pulse);
    QVERIFY(time.RunAll());
    QCOMPARE(time.waits.size(), 1); // the tick already asked for, and no other
}

void TestFeedbackEffects::starsRiseAndFade()
{
    const QRectF board(0, 0, 544, 576);
    QVERIFY(Celebration::StarsAt(board, -1, 1800).empty());
    QVERIFY(Celebration::StarsAt(board, 1800, 1800).empty());
    QVERIFY(!Celebration::StarsAt(board, 0, 1800).empty());
    // The same moment looks the same.
    const auto a = Celebration::StarsAt(board, 700, 1800), b = Celebration::StarsAt(board, 700, 1800);
    QCOMPARE(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        QCOMPARE(a[i].centre, b[i].centre);
    // Partway, stars stand all across the board and rise: the highest goes higher.
    auto top = [&](int ms) {
        double y = board.bottom();
        for (const auto& s : Celebration::StarsAt(board, ms, 1800))
            y = std::min(y, s.centre.y());
        return y;
    };
    QVERIFY(top(600) < top(200));
    double left = board.right(), right = board.left();
    for (const auto& s : a) {
        left = std::min(left, s.centre.x());
        right = std::max(right, s.centre.x());
        QVERIFY(s.opacity > 0 && s.opacity <= 1);
    }
    QVERIFY(left < board.width() / 4 && right > board.width() * 3 / 4);
    // Near the end they fade.
    for (const auto& s : Celebration::StarsAt(board, 1790, 1800))
        QVERIFY(s.opacity < 0.5);
}

MIRELO_TEST_MAIN(TestFeedbackEffects)
#include "tst_feedbackeffects.moc"
