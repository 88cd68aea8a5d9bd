// Judging a handwritten stroke against its centre line: paths made from the characters' own
// centre lines on the board, right and wrong, a few drawn shapes that only one rule refuses,
// and the hooks a hand adds at a stroke's end.
#include "Gbk.h"
#include "Polyline.h"
#include "StrokeJudge.h"
#include "StrokePaths.h"
#include "TestSupport.h"

#include <QtTest>

#include <cmath>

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
                row(QStringLiteral("shifted 18 px down"), StrokePaths::Shifted(m, QPointF(0, 18)), true);
                row(QStringLiteral("shifted 80 px right"), StrokePaths::Shifted(m, QPointF(80, 0)), false);
                row(QStringLiteral("shifted 80 px up"), StrokePaths::Shifted(m, QPointF(0, -80)), false);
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
        // Its ends swapped lie within the limits of where it starts and ends.
        const QPolygonF tick({QPointF(100, 100), QPointF(120, 100)});
        QTest::newRow("a short tick drawn backwards")
            << StrokePaths::Reversed(tick) << tick << Reason::Direction;
        QTest::newRow("a short dash drawn backwards")
            << StrokePaths::Reversed(dash) << dash << Reason::Start;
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
        QTest::newRow("starts 70 px late") << StrokePaths::Follow(QPolygonF({QPointF(70, 0), QPointF(400, 0)})) << line
                                            << Reason::Start;
        QTest::newRow("starts 55 px late") << StrokePaths::Follow(QPolygonF({QPointF(55, 0), QPointF(400, 0)})) << line
                                            << Reason::Accepted;
        // Each line near the other on one side only: the average distance is taken both
        // ways. A zigzag 70 px high, one tooth per 50 px, about a line: the line is never far
        // from the zigzag, the zigzag is from the line (and the other way round).
        QPolygonF zigzag;
        for (int k = 0; k <= 32; ++k)
            zigzag << QPointF(12.5 * k, k % 2 ? (k % 4 == 1 ? 70 : -70) : 0);
        QTest::newRow("a zigzag drawn along a line") << zigzag << line << Reason::Mean;
        QTest::newRow("a line drawn along a zigzag") << StrokePaths::Follow(line) << zigzag << Reason::Mean;
        // A hand's hook at the end of a dash is not part of it; a scribble over it is not it.
        QTest::newRow("a dash with a hook")
            << QPolygonF(StrokePaths::Follow(dash) + QPolygonF({QPointF(134, 104), QPointF(128, 108), QPointF(122, 111)}))
            << dash << Reason::Accepted;
        QTest::newRow("a scribble over a dash")
            << StrokePaths::Follow(QPolygonF({QPointF(100, 100), QPointF(130, 80), QPointF(110, 120), QPointF(140, 80),
                                               QPointF(105, 115), QPointF(135, 120), QPointF(140, 100)}))
            << dash << Reason::Length;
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

    // A tail turning back at the end of a drawing is a flick of the pen when it is short
    // and the centre line goes straight on there.
    void hooks_data()
    {
        QTest::addColumn<QPolygonF>("drawn");
        QTest::addColumn<QPolygonF>("median");
        QTest::addColumn<bool>("trimmed");
        const QPolygonF down({QPointF(100, 100), QPointF(100, 300)});
        // A tail from the end of `down`, len pixels at `degrees` from the way down.
        auto tail = [](double len, double degrees) {
            const double a = degrees * M_PI / 180;
            const QPointF dir(std::sin(a), std::cos(a));
            QPolygonF out = StrokePaths::Follow(QPolygonF({QPointF(100, 100), QPointF(100, 300)}));
            for (int i = 1; i <= 4; ++i)
                out << QPointF(100, 300) + dir * (len * i / 4);
            return out;
        };
        QTest::newRow("a hook of 25 px") << tail(25, 150) << down << true;
        QTest::newRow("a hook of 12 px turned right back") << tail(12, 175) << down << true;
        QTest::newRow("a tail of 60 px") << tail(60, 150) << down << false;
        QTest::newRow("a bend of 60 degrees") << tail(25, 60) << down << false;
        QTest::newRow("no tail") << StrokePaths::Follow(down) << down << false;
        // A vertical stroke ending in its own hook up and to the left.
        const QPolygonF hooked({QPointF(100, 100), QPointF(100, 300), QPointF(80, 285)});
        QTest::newRow("the centre line hooks too") << StrokePaths::Follow(hooked) << hooked << false;
    }

    void hooks()
    {
        QFETCH(QPolygonF, drawn);
        QFETCH(QPolygonF, median);
        QFETCH(bool, trimmed);
        const QPolygonF kept = StrokeJudge::TrimHook(drawn, median);
        if (!trimmed) {
            QCOMPARE(kept, drawn);
            return;
        }
        QVERIFY(kept.size() < drawn.size());
        // Cut where it turned.
        QVERIFY2(QLineF(kept.last(), QPointF(100, 300)).length() < 6, qPrintable(QString::number(kept.last().y())));
        QVERIFY(StrokeJudge::Judge(drawn, median).accepted);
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
        QTest::newRow("starts 70 px late") << QPolygonF({QPointF(70, 0), QPointF(400, 0)}) << false;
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
        QCOMPARE(StrokeJudge::Judge(half(drawn), half(line), StrokeJudge::Tolerance::ForBoard(250)).accepted, accepted);
    }
};

MIRELO_TEST_MAIN(TestStrokeJudge)
#include "tst_strokejudge.moc"
