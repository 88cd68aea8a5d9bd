// The 1024 x 768 design on windows of any size, the theme's cover, and which piece a tap
// means.
#include "DesignSpace.h"
#include "PieceHit.h"

#include <QtTest>

#include <vector>

namespace {

// The closed outline of the box from (l, t) to (r, b).
QPolygon Box(int l, int t, int r, int b)
{
    return QPolygon({QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b)});
}

} // namespace

class TestDesignSpace : public QObject {
    Q_OBJECT
private slots:
    void scaleAndOrigin_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("the design's own") << QSize(1024, 768) << 1.0 << QPoint(0, 0);
        QTest::newRow("wider, as tall") << QSize(1366, 768) << 1.0 << QPoint(171, 0);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.40625 << QPoint(240, 0);
        QTest::newRow("taller: 1280 x 1024") << QSize(1280, 1024) << 1.25 << QPoint(0, 32);
        QTest::newRow("smaller: 1024 x 600") << QSize(1024, 600) << 600.0 / 768 << QPoint(112, 0);
        QTest::newRow("twice") << QSize(2048, 1536) << 2.0 << QPoint(0, 0);
    }
    void scaleAndOrigin()
    {
        QFETCH(QSize, window);
        QFETCH(double, scale);
        QFETCH(QPoint, origin);
        const DesignSpace d(window);
        QCOMPARE(d.scale(), scale);
        QCOMPARE(d.origin(), origin);
        // The design lies inside the window, centred, touching two opposite edges.
        const QRect all = d.designRect();
        QVERIFY(QRect(QPoint(), window).contains(all));
        QVERIFY(all.width() == window.width() || all.height() == window.height());
        QVERIFY(qAbs((window.width() - all.right() - 1) - all.left()) <= 1);
        QVERIFY(qAbs((window.height() - all.bottom() - 1) - all.top()) <= 1);
    }

    // Rectangles that touch in the design touch on the window: the board begins where the
    // sample ends, whatever the scale.
    void touchingRectanglesStayTouching()
    {
        for (const QSize& window : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080), QSize(1024, 600), QSize(3840, 2160)}) {
            const DesignSpace d(window);
            const QRect sample = d.toWindow(QRect(0, 0, 266, 192));
            const QRect board = d.toWindow(QRect(266, 0, 544, 576));
            QCOMPARE(board.left(), sample.right() + 1);
            if (window == QSize(1024, 768)) {
                QCOMPARE(sample, QRect(0, 0, 266, 192));
                QCOMPARE(board, QRect(266, 0, 544, 576));
            }
        }
    }

    void lengths_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("window");
        QTest::newRow("1 at 1") << 1.0 << 1 << 1;
        QTest::newRow("a pen never vanishes") << 0.78125 << 1 << 1;
        QTest::newRow("500 at 1.40625") << 1.40625 << 500 << 703;
        QTest::newRow("180 at 0.78125") << 0.78125 << 180 << 141;
        QTest::newRow("0 stays 0") << 2.0 << 0 << 0;
    }
    void lengths()
    {
        QFETCH(double, scale);
        QFETCH(int, design);
        QFETCH(int, window);
        const DesignSpace d(QSize(qRound(1024 * scale), qRound(768 * scale)));
        QCOMPARE(d.length(design), window);
    }

    void cover_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QRect>("source");
        QTest::newRow("same size") << QSize(1024, 768) << QSize(1024, 768) << QRect(0, 0, 1024, 768);
        QTest::newRow("same shape, larger target") << QSize(1024, 768) << QSize(2048, 1536) << QRect(0, 0, 1024, 768);
        QTest::newRow("wide target: top and bottom cut") << QSize(1024, 768) << QSize(1920, 1080) << QRect(0, 96, 1024, 576);
        QTest::newRow("tall target: sides cut") << QSize(1024, 768) << QSize(1280, 1024) << QRect(32, 0, 960, 768);
        QTest::newRow("empty image") << QSize() << QSize(800, 600) << QRect();
    }
    void cover()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, target);
        QFETCH(QRect, source);
        QCOMPARE(DesignSpace::CoverSource(image, target), source);
    }

    void distance_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("distance");
        QTest::newRow("inside") << QPointF(50, 15) << 0.0;
        QTest::newRow("10 above") << QPointF(50, 0) << 10.0;
        QTest::newRow("beside the end") << QPointF(112, 15) << 12.0;
        QTest::newRow("off a corner") << QPointF(103, 24) << 5.0;
    }
    // A bar 100 x 10 from (0, 10).
    void distance()
    {
        QFETCH(QPointF, point);
        QFETCH(double, distance);
        const QPolygon bar = Box(0, 10, 100, 20);
        QCOMPARE(PieceHit::Distance(bar, point), distance);
    }

    void nearest_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("piece");
        QTest::newRow("on the first") << QPointF(50, 15) << 0;
        QTest::newRow("nearer the second") << QPointF(50, 27) << 1;
        QTest::newRow("between, nearer the first") << QPointF(50, 23) << 0;
        QTest::newRow("overlap: the later one, on top") << QPointF(150, 15) << 2;
        QTest::newRow("out of reach") << QPointF(50, 60) << -1;
    }
    // Two bars one above the other, 10 apart, and a third across the end of the first.
    void nearest()
    {
        QFETCH(QPointF, point);
        QFETCH(int, piece);
        const std::vector<QPolygon> shapes = {Box(0, 10, 200, 20), Box(0, 30, 100, 40), Box(140, 0, 160, 40)};
        QCOMPARE(PieceHit::Nearest(shapes, point, 12), piece);
    }
};

QTEST_MAIN(TestDesignSpace)
#include "tst_designspace.moc"
