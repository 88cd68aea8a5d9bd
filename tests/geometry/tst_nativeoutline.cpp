// The native outline reader on hand-made buffers, byte by byte.
#include "ContourList.h"
#include "NativeOutline.h"

#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Builds a native outline buffer: contour records of curve records, values in pixels
// (y as delivered, i.e. already mirrored).
class Buffer {
public:
    // Writes the 16-byte header: size, type, then the start point. The size stays 0 until curve()
    // fills it in, so a contour without curves needs setU32().
    void contour(double sx, double sy)
    {
        // An offset and not a pointer, because the vector may move its bytes as it grows.
        m_contourAt = m_bytes.size();
        u32(0);
        u32(NativeOutline::kPolygonType);
        fixed(sx);
        fixed(sy);
    }
    // A curve record is 4 bytes of kind and count plus 8 bytes a point. Call contour() first: the
    // size patched at the end belongs to the contour begun last.
    void curve(uint16_t kind, const std::vector<std::pair<double, double>>& pts)
    {
        u16(kind);
        u16(static_cast<uint16_t>(pts.size()));
        for (auto [x, y] : pts) {
            fixed(x);
            fixed(y);
        }
        // The size counts from the contour's header to the end of its latest curve, so it is
        // written again after each one. One curve of one point gives 16 + 4 + 8 = 28.
        const uint32_t cb = static_cast<uint32_t>(m_bytes.size() - m_contourAt);
        std::memcpy(m_bytes.data() + m_contourAt, &cb, 4);
    }
    void u32(uint32_t v) { append(&v, 4); }
    void u16(uint16_t v) { append(&v, 2); }
    void fixed(double v)
    {
        // 16.16 fixed point: 12.75 is stored as 835584, which is 0x000CC000. Quarters and halves,
        // as used in the rows below, are exact.
        const int32_t raw = static_cast<int32_t>(v * 65536.0);
        append(&raw, 4);
    }
    // Overwrites four bytes in place; offset 0 is the size of the first contour, which the
    // malformed cases falsify.
    void setU32(size_t at, uint32_t v) { std::memcpy(m_bytes.data() + at, &v, 4); }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    void append(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    std::vector<uint8_t> m_bytes;
    size_t m_contourAt = 0;
};

// Parses a buffer on construction and owns the resulting list until it is destroyed, so pointers
// taken from list must not outlive it.
struct Parsed {
    ContourList list;
    uint32_t count = 0;
    // With the default ascent of 0 the y values come through unshifted, so expected points can be
    // read straight from the buffer's values.
    Parsed(std::vector<uint8_t>& bytes, int ascent = 0)
    {
        // Parse continues from the current segment and contour it is handed, so the list needs its
        // first head before the call.
        MakeFreshContourList(list);
        TEXTMETRIC tm;
        tm.tmAscent = ascent;
        count = NativeOutline::Parse(bytes.data(), bytes.size(), tm, list.m_pCurSegment, list.m_pCurContour);
    }
    ~Parsed() { FreeContourList(list.m_pHead); }
    // Counts the heads in the chain, including the empty one that waits behind the last contour;
    // it is therefore one more than count in twoContoursGiveThreeHeads.
    int heads() const
    {
        int n = 0;
        for (GlyphContour* h = list.m_pHead; h; h = h->m_pNextContour)
            ++n;
        return n;
    }
    // Contours count from 1 and segments from 0. A segment that does not exist gives an empty
    // vector, and the points are copied out, so the result does not depend on the list.
    std::vector<POINT> points(uint32_t contour, int segment = 0) const
    {
        GlyphContour* s = ContourAt(list, contour);
        for (int i = 0; s && i < segment; ++i)
            s = s->m_pNext;
        if (!s)
            return {};
        return std::vector<POINT>(s->m_pPoints, s->m_pPoints + s->m_nPoints);
    }
};

// Turns the points into text such as "(5,5) (10,5)", so that a failing comparison prints the
// coordinates.
QString show(const std::vector<POINT>& pts)
{
    QStringList s;
    for (const POINT& p : pts)
        s << QStringLiteral("(%1,%2)").arg(p.x).arg(p.y);
    return s.join(' ');
}

} // namespace

class TestNativeOutline : public QObject {
    Q_OBJECT
private slots:
    void twoContoursGiveThreeHeads()
    {
        Buffer b;
        b.contour(0, 0);
        b.curve(NativeOutline::kPrimLine, {{10, 0}, {10, 10}});
        b.contour(20, 20);
        b.curve(NativeOutline::kPrimLine, {{30, 20}});
        Parsed p(b.bytes());
        QCOMPARE(p.count, 2u);
        QCOMPARE(p.heads(), 3);
        // One curve is enough to put a node behind the first head: the segments follow the head.
        // The third head has nothing behind it.
        QVERIFY(p.list.m_pHead->m_pNext);
        QVERIFY(p.list.m_pHead->m_pNextContour->m_pNextContour->m_pNext == nullptr);
    }

    // Points are written as "x,y" with spaces between them. The expected text begins with the
    // start point, which the record itself does not contain.
    void segments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line of 3 points gives 4") << 1 << "5,5" << "10,5 10,10 5,10"
                                                 << "(5,5) (10,5) (10,10) (5,10)";
        // The quadratic becomes a cubic. The first control point lies two thirds of the way from
        // the start to (30,60), at (20,40); the second lies one third of the way from (30,60) to
        // the end, at (50,40).
        QTest::newRow("quadratic, one piece") << 2 << "0,0" << "30,60 90,0"
                                             << "(0,0) (20,40) (50,40) (90,0)";
        // The offset is truncated, not the finished coordinate: the first y is 0 - 6.67, giving
        // -6, but the second is -10 + 3.33, where 3.33 becomes 3 and the result is -7.
        QTest::newRow("quadratic truncates toward zero") << 2 << "0,0" << "10,-10 20,0"
                                                        << "(0,0) (6,-6) (13,-7) (20,0)";
        // The curve is split halfway between the two control points, at (4.5,-6.5), cut to (4,-6).
        // Each half then gives two control points and an end: 1 + 3 + 3 = 7 points.
        QTest::newRow("quadratic of 3 points gives 7, implied midpoint")
            << 2 << "0,0" << "3,-5 6,-8 9,0" << "(0,0) (2,-3) (3,-5) (4,-6) (5,-7) (7,-6) (9,0)";
        // The points are taken over unchanged after the start point, and the segment still keeps
        // kind 3 as its type.
        QTest::newRow("cubic record as lines") << 3 << "1,1" << "2,2 3,3 4,4"
                                              << "(1,1) (2,2) (3,3) (4,4)";
        // Truncation goes toward zero on both sides: -3.25 becomes -3 and -100.5 becomes -100,
        // where rounding down would give -4 and -101.
        QTest::newRow("fractions truncate") << 1 << "12.75,-3.25" << "-100.5,0.5"
                                           << "(12,-3) (-100,0)";
    }

    void segments()
    {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, record);
        QFETCH(QString, expected);
        auto pt = [](const QString& s) {
            const QStringList xy = s.split(',');
            return std::make_pair(xy[0].toDouble(), xy[1].toDouble());
        };
        std::vector<std::pair<double, double>> pts;
        for (const QString& s : record.split(' '))
            pts.push_back(pt(s));
        Buffer b;
        const auto s = pt(start);
        b.contour(s.first, s.second);
        b.curve(static_cast<uint16_t>(kind), pts);
        Parsed p(b.bytes());
        QCOMPARE(p.count, 1u);
        QCOMPARE(show(p.points(1)), expected);
        QCOMPARE(ContourAt(p.list, 1)->m_nType, kind);
    }

    void convertPointAddsAscent()
    {
        TEXTMETRIC tm;
        tm.tmAscent = 158;
        NativeOutline::Fixed x{0xC000, 12};   // 12.75
        // The fraction comes first and is added to the whole part, so a negative value has the
        // next lower whole: -101 + 0.5. Cut to -100 before the ascent is added, it gives 58;
        // adding first would give 57.5 and so 57.
        NativeOutline::Fixed y{0x8000, -101}; // -100.5
        const POINT p = NativeOutline::ConvertOutlinePoint(x, y, tm);
        QCOMPARE(p.x, 12);
        QCOMPARE(p.y, 58);
    }

    void segmentsChainTheirStartPoints()
    {
        Buffer b;
        b.contour(0, 0);
        b.curve(NativeOutline::kPrimLine, {{10, 0}});
        b.curve(NativeOutline::kPrimQSpline, {{20, 0}, {20, 10}});
        b.curve(7, {{99, 99}}); // unknown kind: no segment, but its end is the next start
        b.curve(NativeOutline::kPrimLine, {{0, 0}});
        Parsed p(b.bytes());
        // Six characters are just the start point "(10,0)", the end of the line before; the
        // converted curve points after it are left to segments().
        QCOMPARE(show(p.points(1, 1)).left(6), QStringLiteral("(10,0)"));
        QCOMPARE(show(p.points(1, 2)), QStringLiteral("(99,99) (0,0)"));
        // Four curve records leave three segments, as the one of kind 7 adds no node.
        QVERIFY(ContourAt(p.list, 1)->m_pNext->m_pNext->m_pNext == nullptr);
    }

    // The box spans both segments of the contour, and its right and bottom are the largest
    // coordinates themselves, with nothing added. Setting an offset on the first segment reaches
    // the following one too, yet leaves the bounds as they were.
    void bounds()
    {
        Buffer b;
        b.contour(12, 30);
        b.curve(NativeOutline::kPrimLine, {{97, 30}, {97, 160}});
        b.curve(NativeOutline::kPrimLine, {{50, 100}});
        Parsed p(b.bytes());
        const RECT rc = GetContourBounds(ContourAt(p.list, 1));
        QCOMPARE(rc, (RECT{12, 30, 97, 160}));
        SetContourOffset(ContourAt(p.list, 1), 5, 6);
        QCOMPARE(ContourAt(p.list, 1)->m_pNext->m_nOffsetY, 6);
        QCOMPARE(GetContourBounds(ContourAt(p.list, 1)), (RECT{12, 30, 97, 160}));
        ResetContourOffset(ContourAt(p.list, 1));
        QCOMPARE(ContourAt(p.list, 1)->m_nOffsetX, 0);
    }

    // Malformed buffers: nothing is read outside the buffer (the sanitizer build checks
    // the reads), and what is there still becomes segments.
    void malformed_data()
    {
        // The variant picks the damage done in malformed(); contours is the count that Parse must
        // still report.
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("contours");
        QTest::newRow("contour size beyond the buffer") << 0 << 1;
        QTest::newRow("contour size below the header") << 1 << 1;
        QTest::newRow("point count beyond the record") << 2 << 1;
        QTest::newRow("quadratic of one point") << 3 << 1;
        QTest::newRow("quadratic of no point") << 4 << 1;
        QTest::newRow("header only, 16 bytes") << 5 << 0;
        QTest::newRow("cut inside a curve header") << 6 << 1;
    }

    void malformed()
    {
        QFETCH(int, variant);
        QFETCH(int, contours);
        Buffer b;
        b.contour(0, 0);
        switch (variant) {
        // The buffer really holds 28 bytes, so the claimed size reaches far past its end.
        case 0: b.curve(1, {{1, 1}}); b.setU32(0, 10000); break;
        // A size of 3 is less than the 16-byte header itself, so it cannot be used to step to a
        // next contour.
        case 1: b.curve(1, {{1, 1}}); b.setU32(0, 3); break;
        // Byte 18 is the low byte of the point count, after 16 bytes of header and 2 of kind, so
        // the record claims 200 points but holds 2.
        case 2: b.curve(1, {{1, 1}, {2, 2}}); b.bytes()[18] = 200; break;
        case 3: b.curve(2, {{6, 9}}); break;
        case 4: b.curve(2, {}); break;
        // No curve has filled in the size, so it is set to the bare header by hand; a contour
        // without curves is not counted.
        case 5: b.setU32(0, 16); break;
        // The extra two bytes are a kind without a count. The size is raised from 28 to 30 to take
        // them in, so the reader meets half a curve header inside the contour.
        case 6: b.curve(1, {{1, 1}}); b.u16(1); b.setU32(0, static_cast<uint32_t>(b.bytes().size())); break;
        }
        // Copy to an exactly sized heap block so any overread is caught by the sanitizer.
        std::vector<uint8_t> exact(b.bytes());
        Parsed p(exact);
        QCOMPARE(static_cast<int>(p.count), contours);
        for (uint32_t c = 1; c <= p.count; ++c)
            for (GlyphContour* s = ContourAt(p.list, c); s; s = s->m_pNext)
                QVERIFY(s->m_nPoints >= 1);
        // With no control point to bend it, the single point must still be where the segment ends.
        if (variant == 3)
            QCOMPARE(p.points(1).back(), (POINT{6, 9}));
    }
};

QTEST_APPLESS_MAIN(TestNativeOutline)
#include "tst_nativeoutline.moc"
