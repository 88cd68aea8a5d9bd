// FreeType outlines made by hand, turned into contours point by point.
#include "ContourPainter.h"
#include "OutlineContours.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// An FT_Outline of contours given as "x,y tag ..." in pixels, y already mirrored (growing
// downward) as the contours have it; tags: o on-curve, q conic control, c cubic control.
class HandOutline {
public:
    void contour(const QString& points)
    {
        for (const QString& item : points.split(' ', Qt::SkipEmptyParts)) {
            const QStringList xy = item.left(item.size() - 1).split(',');
            const auto to26_6 = [](double v) { return FT_Pos(std::lround(v * 64)); };
            m_points.push_back({to26_6(xy[0].toDouble()), to26_6(-xy[1].toDouble())});
            const QChar t = item.back();
            m_tags.push_back(char(t == 'o' ? FT_CURVE_TAG_ON : t == 'q' ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_CUBIC));
        }
        m_ends.push_back(short(m_points.size() - 1));
    }
    GlyphOutline contours(int ascent = 0)
    {
        FT_Outline ol{};
        ol.n_contours = short(m_ends.size());
        ol.n_points = short(m_points.size());
        ol.points = m_points.data();
        ol.tags = m_tags.data();
        ol.contours = m_ends.data();
        return OutlineContours::FromFreeType(ol, ascent);
    }

private:
    std::vector<FT_Vector> m_points;
    std::vector<char> m_tags;
    std::vector<short> m_ends;
};

// "kind:(x,y) (x,y) | kind:..." for the segments of a contour.
QString Show(const Contour& contour)
{
    QStringList segments;
    for (const ContourSegment& s : contour.segments()) {
        QStringList pts;
        for (const QPoint& p : s.points)
            pts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
        segments << QStringLiteral("%1:%2").arg(int(s.kind)).arg(pts.join(' '));
    }
    return segments.join(QStringLiteral(" | "));
}

} // namespace

class TestOutlineContours : public QObject {
    Q_OBJECT
private slots:
    void segments_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<int>("ascent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on-curve points close into one line")
            << "5,5o 10,5o 10,10o 5,10o" << 0 << "1:(5,5) (10,5) (10,10) (5,10) (5,5)";
        QTest::newRow("one quadratic piece raised to a cubic")
            << "0,0o 30,60q 90,0o" << 0 << "2:(0,0) (20,40) (50,40) (90,0) | 1:(90,0) (0,0)";
        QTest::newRow("the raising truncates toward zero")
            << "0,0o 10,-10q 20,0o" << 0 << "2:(0,0) (6,-6) (13,-7) (20,0) | 1:(20,0) (0,0)";
        QTest::newRow("two controls: the implied point their whole-pixel midpoint")
            << "0,0o 3,-5q 6,-8q 9,0o" << 0
            << "2:(0,0) (2,-3) (3,-5) (4,-6) (5,-7) (7,-6) (9,0) | 1:(9,0) (0,0)";
        QTest::newRow("cubic controls as a polyline")
            << "1,1o 2,2c 3,3c 4,4o" << 0 << "3:(1,1) (2,2) (3,3) | 1:(3,3) (4,4) (1,1)";
        QTest::newRow("fractions truncate toward zero")
            << "12.75,-3.25o -100.5,0.5o" << 0 << "1:(12,-3) (-100,0) (12,-3)";
        QTest::newRow("the ascent moves y down") << "12.75,-100.5o" << 158 << "1:(12,58) (12,58)";
        QTest::newRow("starts at the first on-curve point, closes on a curve")
            << "0,10q 10,0o 10,10o" << 0 << "1:(10,0) (10,10) | 2:(10,10) (4,10) (3,7) (10,0)";
        QTest::newRow("controls only: from the midpoint of the first two")
            << "0,0q 20,0q 20,20q" << 0
            << "2:(10,0) (16,0) (20,3) (20,10) (20,16) (17,17) (10,10) (4,4) (3,0) (10,0)";
        QTest::newRow("cubic controls only close with a straight piece")
            << "0,0c 30,0c" << 0 << "3:(15,0) (30,0) (0,0) | 2:(0,0) (5,0) (10,0) (15,0)";
    }
    void segments()
    {
        QFETCH(QString, points);
        QFETCH(int, ascent);
        QFETCH(QString, expected);
        HandOutline outline;
        outline.contour(points);
        const GlyphOutline contours = outline.contours(ascent);
        QCOMPARE(contours.size(), size_t(1));
        QCOMPARE(Show(contours[0]), expected);
    }

    // A contour without points gives none; the others keep their order.
    void contoursInOrder()
    {
        HandOutline outline;
        outline.contour("0,0o 10,0o");
        outline.contour("");
        outline.contour("20,20o 30,20o");
        const GlyphOutline contours = outline.contours();
        QCOMPARE(contours.size(), size_t(2));
        QCOMPARE(Show(contours[1]), QStringLiteral("1:(20,20) (30,20) (20,20)"));
    }

    // From the smallest point to the largest, these on its far edges; painting moves it.
    void boundsAndOffsets()
    {
        HandOutline outline;
        outline.contour("12,30o 97,30o 97,160o 50,100o");
        const Contour contour = outline.contours().at(0);
        QCOMPARE(contour.bounds(), QRect(12, 30, 85, 130));
        QCOMPARE(contour.pointCount(), 5);
        const QPolygon moved = ContourPainter::FillPolygon(contour, QPoint(5, 6));
        QCOMPARE(moved.boundingRect(), QRect(QPoint(17, 36), QPoint(102, 166)));
        QCOMPARE(Contour().bounds(), QRect());
    }
};

QTEST_APPLESS_MAIN(TestOutlineContours)
#include "tst_outlinecontours.moc"
