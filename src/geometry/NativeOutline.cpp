#include "NativeOutline.h"

#include <cstring>
#include <vector>

namespace NativeOutline {
namespace {

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

Fixed ReadFixed(const uint8_t* p)
{
    Fixed f;
    f.fract = ReadU16(p);
    f.value = static_cast<int16_t>(ReadU16(p + 2));
    return f;
}

struct PointFx {
    Fixed x, y;
};

PointFx ReadPointFx(const uint8_t* p) { return {ReadFixed(p), ReadFixed(p + 4)}; }

int32_t Truncate(Fixed f)
{
    // value + fract / 65536, truncated toward zero.
    const int64_t raw = static_cast<int64_t>(f.value) * 65536 + f.fract;
    return static_cast<int32_t>(raw / 65536);
}

GlyphContour* NewSegment(int32_t type, std::vector<POINT>& pts)
{
    auto* node = new GlyphContour;
    node->m_nType = type;
    node->m_nPoints = static_cast<uint32_t>(pts.size());
    node->m_pPoints = new POINT[pts.size()];
    std::memcpy(node->m_pPoints, pts.data(), pts.size() * sizeof(POINT));
    return node;
}

// Degree raising of each quadratic piece (P0, Q, P3) to a cubic, on whole pixels.
void AppendCubic(std::vector<POINT>& pts, POINT p0, POINT q, POINT p3)
{
    pts.push_back({p0.x + (2 * (q.x - p0.x)) / 3, p0.y + (2 * (q.y - p0.y)) / 3});
    pts.push_back({q.x + (p3.x - q.x) / 3, q.y + (p3.y - q.y) / 3});
    pts.push_back(p3);
}

void ConvertQuadratic(std::vector<POINT>& pts, const PointFx& start, const uint8_t* rec,
                      uint32_t c, const TEXTMETRIC& tm)
{
    auto at = [&](uint32_t i) {
        PointFx p = ReadPointFx(rec + 8 * i);
        return ConvertOutlinePoint(p.x, p.y, tm);
    };
    POINT p0 = ConvertOutlinePoint(start.x, start.y, tm);
    pts.push_back(p0);
    if (c == 1) {
        // A lone point is the end of a straight piece; there is no control point to read.
        const POINT p3 = at(0);
        pts.push_back({p0.x + (p3.x - p0.x) / 3, p0.y + (p3.y - p0.y) / 3});
        pts.push_back({p0.x + (2 * (p3.x - p0.x)) / 3, p0.y + (2 * (p3.y - p0.y)) / 3});
        pts.push_back(p3);
        return;
    }
    uint32_t i = 0;
    while (i < c) {
        const POINT q = at(i);
        POINT p3;
        if (i + 1 == c - 1) {
            p3 = at(i + 1);
            i += 2;
        } else {
            const POINT n = at(i + 1);
            p3 = {(q.x + n.x) / 2, (q.y + n.y) / 2};
            i += 1;
        }
        AppendCubic(pts, p0, q, p3);
        p0 = p3;
    }
}

} // namespace

POINT ConvertOutlinePoint(Fixed x, Fixed y, const TEXTMETRIC& tm)
{
    return {Truncate(x), Truncate(y) + tm.tmAscent};
}

uint32_t Parse(const uint8_t* buffer, size_t size, const TEXTMETRIC& tm,
               GlyphContour* firstLink, GlyphContour* firstHead)
{
    uint32_t count = 0;
    size_t remaining = size;
    const uint8_t* p = buffer;
    GlyphContour* node = firstLink;
    GlyphContour* head = firstHead;
    std::vector<POINT> pts;

    while (remaining > kHeaderSize) {
        uint32_t cb = ReadU32(p);
        // A record that claims fewer bytes than its header or more than are left is cut
        // to what the buffer holds.
        if (cb < kHeaderSize || cb > remaining)
            cb = static_cast<uint32_t>(remaining);
        PointFx start = ReadPointFx(p + 8);
        ++count;
        remaining -= cb;
        head->m_nOffsetX = 0;
        head->m_nOffsetY = 0;

        const uint8_t* q = p + kHeaderSize;
        const uint8_t* end = p + cb;
        while (end - q >= 4) {
            const uint16_t kind = ReadU16(q);
            uint32_t c = ReadU16(q + 2);
            const uint8_t* rec = q + 4;
            const uint32_t fits = static_cast<uint32_t>((end - rec) / 8);
            if (c > fits)
                c = fits;
            pts.clear();
            GlyphContour* seg = nullptr;
            if (kind == kPrimLine || kind == kPrimCSpline) {
                pts.push_back(ConvertOutlinePoint(start.x, start.y, tm));
                for (uint32_t i = 0; i < c; ++i) {
                    PointFx pf = ReadPointFx(rec + 8 * i);
                    pts.push_back(ConvertOutlinePoint(pf.x, pf.y, tm));
                }
                seg = NewSegment(kind == kPrimLine ? 1 : 3, pts);
            } else if (kind == kPrimQSpline) {
                if (c == 0)
                    pts.push_back(ConvertOutlinePoint(start.x, start.y, tm));
                else
                    ConvertQuadratic(pts, start, rec, c, tm);
                seg = NewSegment(2, pts);
            }
            if (seg) {
                node->m_pNext = seg;
                node = seg;
            }
            if (c > 0)
                start = ReadPointFx(rec + 8 * (c - 1));
            q = rec + 8 * static_cast<size_t>(c);
        }
        p += cb;
        auto* next = new GlyphContour;
        head->m_pNextContour = next;
        head = next;
        node = next;
    }
    return count;
}

} // namespace NativeOutline
