// The drawn demonstration's timing: the part of a centre line drawn at a time, and which
// stroke is being drawn when.
#include "StrokeAnimation.h"

#include <QtTest>

Q_DECLARE_METATYPE(StrokeAnimation::Frame)

namespace {

// 30 pixels right, then 70 down: 100 pixels in all.
const QPolygonF kHook({QPointF(0, 0), QPointF(30, 0), QPointF(30, 70)});

} // namespace

class TestStrokeAnimation : public QObject {
    Q_OBJECT
private slots:
    void drawnPart_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QPolygonF>("want");
        QTest::newRow("at the start") << qint64(0) << 500 << QPolygonF({QPointF(0, 0)});
        QTest::newRow("before the start") << qint64(-40) << 500 << QPolygonF({QPointF(0, 0)});
        QTest::newRow("half: past the corner")
            << qint64(250) << 500 << QPolygonF({QPointF(0, 0), QPointF(30, 0), QPointF(30, 20)});
        QTest::newRow("at the end") << qint64(500) << 500 << kHook;
        QTest::newRow("after the end") << qint64(9000) << 500 << kHook;
        QTest::newRow("no duration") << qint64(0) << 0 << kHook;
        QTest::newRow("another duration") << qint64(300) << 1000 << QPolygonF({QPointF(0, 0), QPointF(30, 0)});
    }

    void drawnPart()
    {
        QFETCH(qint64, elapsed);
        QFETCH(int, duration);
        QFETCH(QPolygonF, want);
        const QPolygonF got = StrokeAnimation::DrawnPart(kHook, elapsed, duration);
        QCOMPARE(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(QLineF(got[i], want[i]).length() < 1e-9, qPrintable(QDebug::toString(got)));
    }

    void drawnPartOfNothing()
    {
        QVERIFY(StrokeAnimation::DrawnPart(QPolygonF(), 200).isEmpty());
    }

    void frames_data()
    {
        using StrokeAnimation::Frame;
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<int>("strokes");
        QTest::addColumn<Frame>("want");
        // Three strokes of 500 ms with pauses of 100 ms: 1700 ms in all.
        QTest::newRow("start") << qint64(0) << 3 << Frame{0, 0, false};
        QTest::newRow("before the start") << qint64(-5) << 3 << Frame{0, 0, false};
        QTest::newRow("inside the first") << qint64(320) << 3 << Frame{0, 320, false};
        QTest::newRow("first stroke done, pausing") << qint64(550) << 3 << Frame{0, 500, false};
        QTest::newRow("second begins") << qint64(600) << 3 << Frame{1, 0, false};
        QTest::newRow("last ms of the third") << qint64(1699) << 3 << Frame{2, 499, false};
        QTest::newRow("finished") << qint64(1700) << 3 << Frame{3, 0, true};
        QTest::newRow("long after") << qint64(99999) << 3 << Frame{3, 0, true};
        QTest::newRow("no strokes") << qint64(0) << 0 << Frame{0, 0, true};
    }

    void frames()
    {
        QFETCH(qint64, elapsed);
        QFETCH(int, strokes);
        QFETCH(StrokeAnimation::Frame, want);
        const StrokeAnimation::Frame got = StrokeAnimation::At(elapsed, strokes);
        QVERIFY2(got == want, qPrintable(QStringLiteral("stroke %1 at %2 ms, finished %3").arg(got.stroke).arg(got.strokeMs).arg(got.finished)));
    }

    void totalLength()
    {
        QCOMPARE(StrokeAnimation::TotalMs(3), qint64(1700));
        QCOMPARE(StrokeAnimation::TotalMs(1), qint64(500));
        QCOMPARE(StrokeAnimation::TotalMs(0), qint64(0));
        QCOMPARE(StrokeAnimation::TotalMs(4, 250, 0), qint64(1000));
        // Without a pause one stroke follows the next at once.
        QCOMPARE(StrokeAnimation::At(250, 4, 250, 0), (StrokeAnimation::Frame{1, 0, false}));
    }
};

QTEST_APPLESS_MAIN(TestStrokeAnimation)
#include "tst_strokeanimation.moc"
