// Judging a handwritten stroke against its centre line: paths made from the characters' own
// centre lines on the board, right and wrong, and a few drawn shapes that only one rule
// refuses.
#include "Gbk.h"
#include "Polyline.h"
#include "StrokeJudge.h"
#include "StrokePaths.h"
#include "TestSupport.h"

#include <QtTest>

Q_DECLARE_METATYPE(StrokeJudge::Reason)

namespace {

using StrokeJudge::Reason;

QString Describe(const StrokeJudge::Verdict& v)
{
    return QStringLiteral("reason %1: start %2, end %3, mean %4, far %5, direction %6, length %7")
        .arg(int(v.reason)).arg(v.startPx).arg(v.endPx).arg(v.meanPx).arg(v.farPx).arg(v.direction).arg(v.lengthPx);
}

} // namespace

class TestStrokeJudge : public QObject {
    Q_OBJECT
private slots:
    // Every stroke of 十, 大, 口 and 我, the dot of 文 and the smallest dot of the textbooks
    // (鹰, 25 pixels): the path the hand should draw, with the ways it can go wrong.
    void characterStrokes_data()
    {
        QTest::addColumn<QPolygonF>("drawn");
        QTest::addColumn<QPolygonF>("median");
        QTest::addColumn<bool>("accepted");
        struct Pick {
            const char* hanzi;
            QList<int> contours; // empty: all
        };
        const QList<Pick> picks = {{"十", {}}, {"大", {}}, {"口", {}}, {"我", {}}, {"文", {2}}, {"鹰", {15}}};
        for (const Pick& pick : picks) {
            const QList<QPolygonF> medians = StrokePaths::BoardMedians(Gbk::FromUtf8(pick.hanzi));
            QVERIFY(!medians.isEmpty());
            for (int n = 1; n <= medians.size(); ++n) {
                if (!pick.contours.isEmpty() && !pick.contours.contains(n))
                    continue;
                const QPolygonF& m = medians[n - 1];
                const double length = Polyline::Length(m);
                auto row = [&](const QString& what, const QPolygonF& drawn, bool accepted) {
                    const QString name = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(pick.hanzi)).arg(n).arg(what);
                    QTest::newRow(name.toUtf8().constData()) << drawn << m << accepted;
                };
                row(QStringLiteral("exact"), StrokePaths::Follow(m), true);
                row(QStringLiteral("shifted 20 px"), StrokePaths::Shifted(m, QPointF(14, -14)), true);
                row(QStringLiteral("shifted 25 px down"), StrokePaths::Shifted(m, QPointF(0, 25)), true);
                row(QStringLiteral("shifted 60 px right"), StrokePaths::Shifted(m, QPointF(60, 0)), false);
                row(QStringLiteral("shifted 60 px up"), StrokePaths::Shifted(m, QPointF(0, -60)), false);
                row(QStringLiteral("reversed"), StrokePaths::Reversed(m), false);
                row(QStringLiteral("90% of it"), StrokePaths::Shortened(m, 0.9), true);
                if (length >= 150)
                    row(QStringLiteral("half of it"), StrokePaths::Shortened(m, 0.5), false);
                for (uint32_t seed : {1u, 2u, 3u})
                    row(QStringLiteral("shaken %1").arg(seed), StrokePaths::Shaken(m, seed), true);
                row(QStringLiteral("shaken hard"), StrokePaths::Shaken(m, 4, 14, 4, 20), true);
                if (length > 50)
                    row(QStringLiteral("a tap at its start"), QPolygonF({m.first()}), false);
                for (int k = 1; k <= medians.size(); ++k)
                    if (k != n)
                        row(QStringLiteral("drawn as stroke %1").arg(k), StrokePaths::Follow(medians[k - 1]), false);
            }
        }
    }

    void characterStrokes()
    {
        QFETCH(QPolygonF, drawn);
        QFETCH(QPolygonF, median);
        QFETCH(bool, accepted);
        const StrokeJudge::Verdict v = StrokeJudge::Judge(drawn, median);
        QVERIFY2(v.accepted == accepted, qPrintable(Describe(v)));
        QCOMPARE(v.reason == Reason::Accepted, v.accepted);
    }

    // Drawn shapes that pass every rule but one.
    void eachRule_data()
    {
        QTest::addColumn<QPolygonF>("drawn");
        QTest::addColumn<QPolygonF>("median");
        QTest::addColumn<Reason>("reason");
        const QPolygonF dash({QPointF(100, 100), QPointF(140, 100)});
        QTest::newRow("a short dash drawn backwards")
            << StrokePaths::Reversed(dash) << dash << Reason::Direction;
        QTest::newRow("a short dash drawn as a V")
            << QPolygonF({QPointF(100, 100), QPointF(120, 160), QPointF(140, 100)}) << dash << Reason::Direction;
        // Under 10 pixels a centre line is a point, drawn in any direction.
        const QPolygonF speck({QPointF(100, 100), QPointF(108, 100)});
        QTest::newRow("a speck drawn backwards") << StrokePaths::Reversed(speck) << speck << Reason::Accepted;
        // A hooked stroke drawn as the straight line between its ends.
        const QPolygonF corner({QPointF(0, 0), QPointF(200, 0), QPointF(200, 200)});
        QTest::newRow("a corner cut") << StrokePaths::Follow(QPolygonF({QPointF(0, 0), QPointF(200, 200)})) << corner
                                      << Reason::Mean;
        // Close to the line all along but for one excursion of 100 pixels.
        const QPolygonF line({QPointF(0, 0), QPointF(400, 0)});
        QTest::newRow("one excursion")
            << StrokePaths::Follow(QPolygonF({QPointF(0, 0), QPointF(190, 0), QPointF(200, 100), QPointF(210, 0), QPointF(400, 0)}))
            << line << Reason::Far;
        QTest::newRow("starts 60 px late") << StrokePaths::Follow(QPolygonF({QPointF(60, 0), QPointF(400, 0)})) << line
                                            << Reason::Start;
        QTest::newRow("stops 90 px early") << StrokePaths::Shortened(line, 310.0 / 400) << line << Reason::End;
        QTest::newRow("stops 65 px early") << StrokePaths::Shortened(line, 335.0 / 400) << line << Reason::Accepted;
        // The second half of this stroke folds back, so its half ends near its end.
        const QPolygonF folded = StrokePaths::BoardMedians(Gbk::FromUtf8("亮")).value(4);
        QTest::newRow("half of a folded stroke") << StrokePaths::Shortened(folded, 0.5) << folded << Reason::Length;
        QTest::newRow("nothing drawn") << QPolygonF() << line << Reason::NoPath;
        QTest::newRow("no centre line") << line << QPolygonF() << Reason::NoPath;
    }

    void eachRule()
    {
        QFETCH(QPolygonF, drawn);
        QFETCH(QPolygonF, median);
        QFETCH(Reason, reason);
        const StrokeJudge::Verdict v = StrokeJudge::Judge(drawn, median);
        QVERIFY2(v.reason == reason, qPrintable(Describe(v)));
        QCOMPARE(v.accepted, reason == Reason::Accepted);
    }

    // On a smaller glyph the same drawing, scaled down with it, gets the same verdicts.
    void scalesWithTheCell_data()
    {
        QTest::addColumn<QPolygonF>("drawn");
        QTest::addColumn<bool>("accepted");
        const QPolygonF line({QPointF(0, 0), QPointF(400, 0)});
        QTest::newRow("shifted 25 px") << line.translated(0, 25) << true;
        QTest::newRow("shifted 40 px") << line.translated(0, 40) << false;
        QTest::newRow("starts 50 px late") << QPolygonF({QPointF(50, 0), QPointF(400, 0)}) << true;
        QTest::newRow("starts 60 px late") << QPolygonF({QPointF(60, 0), QPointF(400, 0)}) << false;
    }

    void scalesWithTheCell()
    {
        QFETCH(QPolygonF, drawn);
        QFETCH(bool, accepted);
        const QPolygonF line({QPointF(0, 0), QPointF(400, 0)});
        QCOMPARE(StrokeJudge::Judge(drawn, line).accepted, accepted);
        auto half = [](QPolygonF p) {
            for (QPointF& q : p)
                q /= 2;
            return p;
        };
        QCOMPARE(StrokeJudge::Judge(half(drawn), half(line), StrokeJudge::Tolerance::ForCell(250)).accepted, accepted);
    }
};

MIRELO_TEST_MAIN(TestStrokeJudge)
#include "tst_strokejudge.moc"
