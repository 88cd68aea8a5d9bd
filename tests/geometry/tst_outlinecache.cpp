// Outlines stroked once: a drawing from the cache shows what a direct stroke of the outline
// shows, in any colour, and a contour that moved or changed is stroked anew.
#include "ContourPainter.h"
#include "OutlineCache.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <vector>

namespace {

// One contour of two segments, a closed polyline and a cubic Bezier chain, and where it is
// drawn.
struct Shape {
    QPolygon lines{{20, 20}, {150, 30}, {160, 140}, {40, 150}, {20, 20}};
    QPolygon curve{{40, 60}, {80, 10}, {120, 110}, {140, 60}, {150, 40}, {100, 20}, {60, 100}};
    QPoint offset;
    Contour contour() const
    {
        return Contour({{ContourSegment::Line, lines}, {ContourSegment::Bezier, curve}});
    }
    void Offset(int dx, int dy) { offset = QPoint(dx, dy); }
};

QImage Canvas()
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(120, 200, 240));
    return image;
}

// The largest difference of a colour channel between two images of one size.
int Difference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

QImage Direct(const Shape& c, Qt::PenStyle style, int width, const QColor& colour, bool antialiased)
{
    QImage image = Canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    ContourPainter::PaintOutline(p, c.contour(), c.offset, style, width, colour);
    return image;
}

QImage Cached(OutlineCache& cache, const Shape& c, Qt::PenStyle style, int width, const QColor& colour, bool antialiased,
              const QRect& clip = QRect())
{
    QImage image = Canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    if (!clip.isNull())
        p.setClipRect(clip);
    cache.Paint(p, c.contour(), c.offset, style, width, colour);
    return image;
}

} // namespace

class TestOutlineCache : public QObject {
    Q_OBJECT
private slots:
    void drawsWhatAStrokeDraws_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("antialiased");
        QTest::newRow("dash-dot hint") << int(Qt::DashDotLine) << 1 << false;
        QTest::newRow("writing-mode hint") << int(Qt::SolidLine) << 3 << false;
        QTest::newRow("dotted underlay") << int(Qt::DotLine) << 1 << false;
        QTest::newRow("antialiased, wide") << int(Qt::DashLine) << 3 << true;
    }
    void drawsWhatAStrokeDraws()
    {
        QFETCH(int, style);
        QFETCH(int, width);
        QFETCH(bool, antialiased);
        const auto pen = Qt::PenStyle(style);
        Shape c;
        c.Offset(5, 7);
        OutlineCache cache;
        // Blinking through colours: one stroke, every colour as drawn directly.
        for (const QColor& colour : {QColor(255, 0, 0), QColor(10, 200, 30), QColor(255, 0, 0), QColor(250, 240, 5)}) {
            const QImage direct = Direct(c, pen, width, colour, antialiased);
            QVERIFY(direct != Canvas()); // the outline shows
            QVERIFY2(Difference(direct, Cached(cache, c, pen, width, colour, antialiased)) <= 1,
                     qPrintable(QStringLiteral("colour %1").arg(colour.name())));
        }
        QCOMPARE(cache.Strokes(), 1);
        // A clip (the repainted part) cuts both alike.
        const QRect clip(30, 30, 60, 50);
        QImage direct = Canvas();
        {
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing, antialiased);
            p.setClipRect(clip);
            ContourPainter::PaintOutline(p, c.contour(), c.offset, pen, width, QColor(0, 0, 255));
        }
        QVERIFY(Difference(direct, Cached(cache, c, pen, width, QColor(0, 0, 255), antialiased, clip)) <= 1);
        QCOMPARE(cache.Strokes(), 1);
    }

    // The pixels a blink repaints: exactly those a direct stroke changes (without
    // antialiasing each of them takes the colour itself), and they follow the offset.
    void pixelsAreWhatTheStrokeSets_data() { drawsWhatAStrokeDraws_data(); }
    void pixelsAreWhatTheStrokeSets()
    {
        QFETCH(int, style);
        QFETCH(int, width);
        QFETCH(bool, antialiased);
        const auto pen = Qt::PenStyle(style);
        OutlineCache cache;
        Shape c;
        for (const QPoint offset : {QPoint(5, 7), QPoint(-3, 11)}) {
            c.Offset(offset.x(), offset.y());
            const QImage direct = Direct(c, pen, width, QColor(200, 10, 90), antialiased);
            const QImage canvas = Canvas();
            QRegion changed;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x)
                    if (direct.pixel(x, y) != canvas.pixel(x, y))
                        changed += QRect(x, y, 1, 1);
            bool solid = false;
            const QRegion pixels = cache.Pixels(c.contour(), c.offset, pen, width, antialiased, &solid);
            QVERIFY(!changed.isEmpty());
            QCOMPARE(solid, !antialiased);
            if (antialiased) // a faint edge pixel may round to the colour under it
                QVERIFY((changed - pixels).isEmpty());
            else
                QVERIFY2((pixels ^ changed).isEmpty(), qPrintable(QStringLiteral("%1 pixels differ").arg((pixels ^ changed).rectCount())));
        }
    }

    // The blocks of a grid that hold any pixel of a region, the grid lined up on (0, 0).
    void blocksHoldTheRegion_data()
    {
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<QRegion>("blocks");
        QTest::newRow("empty") << QRegion() << QRegion();
        QTest::newRow("one pixel") << QRegion(9, 10, 1, 1) << QRegion(8, 8, 8, 8);
        QTest::newRow("left of and above the origin") << QRegion(-1, -9, 1, 1) << QRegion(-8, -16, 8, 8);
        QTest::newRow("a block's corners") << (QRegion(0, 0, 1, 1) | QRegion(7, 7, 1, 1)) << QRegion(0, 0, 8, 8);
        QTest::newRow("over a block's edge") << QRegion(7, 3, 2, 1) << QRegion(0, 0, 16, 8);
        QTest::newRow("apart") << (QRegion(1, 1, 1, 1) | QRegion(40, 20, 1, 1))
                               << (QRegion(0, 0, 8, 8) | QRegion(40, 16, 8, 8));
        QTest::newRow("a diagonal") << (QRegion(2, 2, 1, 1) | QRegion(10, 10, 1, 1) | QRegion(18, 18, 1, 1))
                                    << (QRegion(0, 0, 8, 8) | QRegion(8, 8, 8, 8) | QRegion(16, 16, 8, 8));
    }
    void blocksHoldTheRegion()
    {
        QFETCH(QRegion, region);
        QFETCH(QRegion, blocks);
        const QRegion got = OutlineCache::Blocks(region, 8);
        QVERIFY2((got ^ blocks).isEmpty(), qPrintable(QStringLiteral("%1 rectangles").arg(got.rectCount())));
        QVERIFY((region - got).isEmpty());
        QCOMPARE(OutlineCache::Blocks(region, 1), region);
    }

    // A contour at another place, with another point or another pen is another outline.
    void changedOutlineIsStrokedAnew()
    {
        Shape c;
        OutlineCache cache;
        (void)Cached(cache, c, Qt::DashDotLine, 1, QColor(255, 0, 0), false);
        c.Offset(12, -4);
        QCOMPARE(Difference(Direct(c, Qt::DashDotLine, 1, QColor(255, 0, 0), false),
                            Cached(cache, c, Qt::DashDotLine, 1, QColor(255, 0, 0), false)), 0);
        c.curve[2] = QPoint(130, 150);
        QCOMPARE(Difference(Direct(c, Qt::DashDotLine, 1, QColor(255, 0, 0), false),
                            Cached(cache, c, Qt::DashDotLine, 1, QColor(255, 0, 0), false)), 0);
        QCOMPARE(Difference(Direct(c, Qt::SolidLine, 3, QColor(255, 0, 0), false),
                            Cached(cache, c, Qt::SolidLine, 3, QColor(255, 0, 0), false)), 0);
        QCOMPARE(cache.Strokes(), 4);
        QCOMPARE(cache.Size(), std::size_t(4));
    }

    // A long run of characters keeps the cache at its capacity.
    void cacheStaysSmall()
    {
        Shape c;
        OutlineCache cache;
        for (int i = 0; i < int(OutlineCache::kCapacity) + 20; ++i) {
            c.Offset(i, 0);
            (void)Cached(cache, c, Qt::DotLine, 1, QColor(0, 0, 0), false);
        }
        QCOMPARE(cache.Size(), OutlineCache::kCapacity);
        // The latest stays: drawn again, it is not stroked again.
        const int strokes = cache.Strokes();
        (void)Cached(cache, c, Qt::DotLine, 1, QColor(9, 9, 9), false);
        QCOMPARE(cache.Strokes(), strokes);
    }

    // A painter that scales draws the stroke itself, as without the cache.
    void scaledPainterStrokesDirectly()
    {
        Shape c;
        OutlineCache cache;
        QImage a = Canvas(), b = Canvas();
        {
            QPainter p(&a);
            p.scale(0.5, 0.5);
            ContourPainter::PaintOutline(p, c.contour(), c.offset, Qt::DotLine, 1, QColor(0, 0, 0));
        }
        {
            QPainter p(&b);
            p.scale(0.5, 0.5);
            cache.Paint(p, c.contour(), c.offset, Qt::DotLine, 1, QColor(0, 0, 0));
        }
        QCOMPARE(Difference(a, b), 0);
        QCOMPARE(cache.Strokes(), 0);
    }
};

QTEST_MAIN(TestOutlineCache)
#include "tst_outlinecache.moc"
