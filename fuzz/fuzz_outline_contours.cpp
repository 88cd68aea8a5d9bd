// FreeType outlines of any points and tags turned into contours: every contour has points in
// each segment, a Bezier segment holds whole cubic pieces, and no contour comes from nothing.
#include "Contour.h"
#include "FuzzSupport.h"
#include "OutlineContours.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first two bytes are the ascent; then 5 bytes a point: its tag (bits 0-1: on-curve,
    // conic or cubic; bit 7: the last point of a contour) and x, y in 26.6.
    if (size < 2)
        return 0;
    int16_t ascent = 0;
    std::memcpy(&ascent, data, 2);
    data += 2;
    size -= 2;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    for (size_t at = 0; at + 5 <= size && points.size() < 4096; at += 5) {
        int16_t x = 0, y = 0;
        std::memcpy(&x, data + at + 1, 2);
        std::memcpy(&y, data + at + 3, 2);
        points.push_back({x, y});
        const uint8_t t = data[at] & 3;
        tags.push_back(char(t == 0 ? FT_CURVE_TAG_ON : t == 1 ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_CUBIC));
        if (data[at] & 0x80)
            ends.push_back(short(points.size() - 1));
    }
    if (!points.empty() && (ends.empty() || ends.back() != short(points.size() - 1)))
        ends.push_back(short(points.size() - 1));
    FT_Outline ol{};
    ol.n_points = short(points.size());
    ol.n_contours = short(ends.size());
    ol.points = points.data();
    ol.tags = tags.data();
    ol.contours = ends.data();

    const GlyphOutline outline = OutlineContours::FromFreeType(ol, ascent);
    FUZZ_CHECK(outline.size() == ends.size());
    for (const Contour& contour : outline) {
        FUZZ_CHECK(!contour.isEmpty());
        for (const ContourSegment& s : contour.segments()) {
            FUZZ_CHECK(!s.points.isEmpty());
            if (s.kind == ContourSegment::Bezier)
                FUZZ_CHECK(s.points.size() % 3 == 1);
        }
        const QRect b = contour.bounds();
        FUZZ_CHECK(b.width() >= 0 && b.height() >= 0);
    }
    return 0;
}
