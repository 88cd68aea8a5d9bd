#include "OutlineContours.h"

#include <algorithm>
#include <vector>

namespace OutlineContours {
namespace {

// A run of one FreeType contour: on-curve points (Line), conic control points closed by an
// on-curve point (Bezier) or cubic control points (CubicAsLines), in 26.6 font pixels.
struct Run {
    ContourSegment::Kind kind;
    std::vector<FT_Vector> points;
};

QPoint ToPixel(FT_Vector p, int ascent)
{
    // Truncated toward zero, as a whole pixel of the mirrored y.
    return QPoint(static_cast<int>(p.x / 64), static_cast<int>(-p.y / 64) + ascent);
}

// The runs of contour [first, last] and the point it starts at.
std::vector<Run> SplitContour(const FT_Outline& ol, int first, int last, FT_Vector& start)
{
    const int n = last - first + 1;
    auto at = [&](int i) { return first + ((i % n) + n) % n; };
    auto tag = [&](int i) { return FT_CURVE_TAG(ol.tags[at(i)]); };
    auto pt = [&](int i) { return ol.points[at(i)]; };

    int startIdx = -1;
    for (int i = 0; i < n; ++i)
        if (tag(i) == FT_CURVE_TAG_ON) {
            startIdx = i;
            break;
        }
    int walkFrom;
    if (startIdx >= 0) {
        start = pt(startIdx);
        walkFrom = startIdx + 1;
    } else {
        const FT_Vector a = pt(0), b = pt(1);
        start = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        walkFrom = 1;
    }

    std::vector<Run> runs;
    bool openConic = false; // the last run is a Bezier run still waiting for its end point
    for (int k = 0; k < n; ++k) {
        const bool closing = (k == n - 1) && startIdx >= 0; // back at the start point
        const FT_Vector p = closing ? start : pt(walkFrom + k);
        const char t = closing ? char(FT_CURVE_TAG_ON) : tag(walkFrom + k);
        if (t == FT_CURVE_TAG_ON) {
            if (!openConic && (runs.empty() || runs.back().kind != ContourSegment::Line))
                runs.push_back({ContourSegment::Line, {}});
            runs.back().points.push_back(p);
            openConic = false;
        } else if (t == FT_CURVE_TAG_CONIC) {
            if (!openConic)
                runs.push_back({ContourSegment::Bezier, {}});
            runs.back().points.push_back(p);
            openConic = true;
        } else {
            if (runs.empty() || runs.back().kind != ContourSegment::CubicAsLines)
                runs.push_back({ContourSegment::CubicAsLines, {}});
            runs.back().points.push_back(p);
        }
    }
    if (startIdx < 0 || openConic) {
        // A curve still open at the end closes on the start point.
        if (runs.empty() || runs.back().kind != ContourSegment::Bezier)
            runs.push_back({ContourSegment::Bezier, {}});
        runs.back().points.push_back(start);
    }
    return runs;
}

// Degree raising of the quadratic piece (p0, q, p3) to a cubic, on whole pixels.
void AppendCubic(QPolygon& out, QPoint p0, QPoint q, QPoint p3)
{
    out.append(QPoint(p0.x() + (2 * (q.x() - p0.x())) / 3, p0.y() + (2 * (q.y() - p0.y())) / 3));
    out.append(QPoint(q.x() + (p3.x() - q.x()) / 3, q.y() + (p3.y() - q.y()) / 3));
    out.append(p3);
}

// The Bezier segment of a conic run from p0: control points, the last one the end point.
void AppendConics(QPolygon& out, QPoint p0, const QPolygon& run)
{
    const int c = static_cast<int>(run.size());
    if (c == 1) {
        // A lone point ends a straight piece: a cubic with its controls on the line.
        const QPoint p3 = run[0];
        out.append(QPoint(p0.x() + (p3.x() - p0.x()) / 3, p0.y() + (p3.y() - p0.y()) / 3));
        out.append(QPoint(p0.x() + (2 * (p3.x() - p0.x())) / 3, p0.y() + (2 * (p3.y() - p0.y())) / 3));
        out.append(p3);
        return;
    }
    int i = 0;
    while (i < c) {
        const QPoint q = run[i];
        QPoint p3;
        if (i + 1 == c - 1) {
            p3 = run[i + 1];
            i += 2;
        } else {
            const QPoint next = run[i + 1];
            p3 = QPoint((q.x() + next.x()) / 2, (q.y() + next.y()) / 2);
            i += 1;
        }
        AppendCubic(out, p0, q, p3);
        p0 = p3;
    }
}

} // namespace

GlyphOutline FromFreeType(const FT_Outline& ol, int ascent)
{
    GlyphOutline outline;
    outline.reserve(static_cast<size_t>(std::max<int>(ol.n_contours, 0)));
    int first = 0;
    for (int c = 0; c < ol.n_contours; ++c) {
        const int last = ol.contours[c];
        if (last < first) {
            first = last + 1;
            continue;
        }
        FT_Vector start;
        const std::vector<Run> runs = SplitContour(ol, first, last, start);
        first = last + 1;

        Contour contour;
        QPoint from = ToPixel(start, ascent);
        for (const Run& run : runs) {
            QPolygon pixels;
            pixels.reserve(static_cast<qsizetype>(run.points.size()));
            for (const FT_Vector& p : run.points)
                pixels.append(ToPixel(p, ascent));
            ContourSegment segment{run.kind, {from}};
            if (run.kind == ContourSegment::Bezier)
                AppendConics(segment.points, from, pixels);
            else
                segment.points += pixels;
            from = pixels.back();
            contour.append(std::move(segment));
        }
        outline.push_back(std::move(contour));
    }
    return outline;
}

} // namespace OutlineContours
