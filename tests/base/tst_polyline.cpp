// Arc-length measures of open polylines: resampling, the leading part, distances.
#include "Polyline.h"

#include <QtTest>

#include <cmath>

namespace {

// An L: 30 right, then 40 down (length 70).
const QPolygonF kEll({QPointF(0, 0), QPointF(30, 0), QPointF(30, 40)});

bool Near(const QPolygonF& a, const QPolygonF& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::hypot(a[i].x() - b[i].x(), a[i].y() - b[i].y()) > 1e-9)
            return false;
    return true;
}

} // namespace

class TestPolyline : public QObject {
    Q_OBJECT
private slots:
    void resample_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<int>("count");
        QTest::addColumn<QPolygonF>("want");
        QTest::newRow("steps of 35 across the corner") << kEll << 3
                                                      << QPolygonF({QPointF(0, 0), QPointF(30, 5), QPointF(30, 40)});
        QTest::newRow("steps of 10") << kEll << 8
                                     << QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0),
                                                   QPointF(30, 10), QPointF(30, 20), QPointF(30, 30), QPointF(30, 40)});
        QTest::newRow("repeated points pass by")
            << QPolygonF({QPointF(0, 0), QPointF(0, 0), QPointF(10, 0), QPointF(10, 0), QPointF(20, 0)}) << 5
            << QPolygonF({QPointF(0, 0), QPointF(5, 0), QPointF(10, 0), QPointF(15, 0), QPointF(20, 0)});
        QTest::newRow("no length") << QPolygonF({QPointF(4, 5), QPointF(4, 5)}) << 3
                                   << QPolygonF({QPointF(4, 5), QPointF(4, 5), QPointF(4, 5)});
        QTest::newRow("one point") << QPolygonF({QPointF(4, 5)}) << 2 << QPolygonF({QPointF(4, 5), QPointF(4, 5)});
        QTest::newRow("empty") << QPolygonF() << 4 << QPolygonF();
        QTest::newRow("count below two") << kEll << 1 << QPolygonF();
    }

    void resample()
    {
        QFETCH(QPolygonF, line);
        QFETCH(int, count);
        QFETCH(QPolygonF, want);
        const QPolygonF got = Polyline::Resample(line, count);
        QVERIFY2(Near(got, want), qPrintable(QDebug::toString(got)));
    }

    void leading_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<double>("share");
        QTest::addColumn<QPolygonF>("want");
        QTest::newRow("nothing yet") << kEll << 0.0 << QPolygonF({QPointF(0, 0)});
        QTest::newRow("before the corner") << kEll << 0.2 << QPolygonF({QPointF(0, 0), QPointF(14, 0)});
        QTest::newRow("at the corner") << kEll << 30.0 / 70 << QPolygonF({QPointF(0, 0), QPointF(30, 0)});
        QTest::newRow("past the corner") << kEll << 0.5 << QPolygonF({QPointF(0, 0), QPointF(30, 0), QPointF(30, 5)});
        QTest::newRow("all") << kEll << 1.0 << kEll;
        QTest::newRow("below 0 clamps") << kEll << -3.0 << QPolygonF({QPointF(0, 0)});
        QTest::newRow("above 1 clamps") << kEll << 7.0 << kEll;
        QTest::newRow("no length") << QPolygonF({QPointF(2, 2), QPointF(2, 2)}) << 0.5 << QPolygonF({QPointF(2, 2)});
        QTest::newRow("empty") << QPolygonF() << 0.5 << QPolygonF();
    }

    void leading()
    {
        QFETCH(QPolygonF, line);
        QFETCH(double, share);
        QFETCH(QPolygonF, want);
        const QPolygonF got = Polyline::Leading(line, share);
        QVERIFY2(Near(got, want), qPrintable(QDebug::toString(got)));
        if (!want.isEmpty())
            QCOMPARE(Polyline::PointAt(line, share), want.last());
    }

    void lengthAndDistance()
    {
        QCOMPARE(Polyline::Length(kEll), 70.0);
        QCOMPARE(Polyline::Length(QPolygonF({QPointF(1, 1)})), 0.0);
        QCOMPARE(Polyline::DistanceTo(QPointF(15, -6), kEll), 6.0);   // above the first leg
        QCOMPARE(Polyline::DistanceTo(QPointF(36, 48), kEll), 10.0);  // beyond the end
        QCOMPARE(Polyline::DistanceTo(QPointF(20, 20), kEll), 10.0);  // inside the corner
        QCOMPARE(Polyline::DistanceTo(QPointF(3, 4), QPolygonF({QPointF(0, 0)})), 5.0);
        QVERIFY(Polyline::DistanceTo(QPointF(), QPolygonF()) > 1e300);
    }
};

QTEST_APPLESS_MAIN(TestPolyline)
#include "tst_polyline.moc"
