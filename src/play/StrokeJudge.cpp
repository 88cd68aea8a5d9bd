#include "StrokeJudge.h"

#include "Polyline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace StrokeJudge {

namespace {

// Points both lines are resampled to for the distances.
constexpr int kSamples = 32;
// The direction is compared section by section, each about this long on the centre line,
// so that a hook or a turn counts and a shaky hand on a short dot does not.
constexpr double kSectionPx = 20;
constexpr int kMaxSections = 8;
// A centre line shorter than this is a point: its direction is not judged.
constexpr double kPointLikePx = 10;
constexpr double kBoardCellPx = 500;

double Dist(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The discrete Frechet distance: the shortest leash that lets one walker on each line go
// from start to end, neither ever stepping back.
double Frechet(const QPolygonF& a, const QPolygonF& b)
{
    const qsizetype n = a.size(), m = b.size();
    std::vector<double> prev(static_cast<size_t>(m)), cur(static_cast<size_t>(m));
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < m; ++j) {
            const double d = Dist(a[i], b[j]);
            double reach;
            if (i == 0 && j == 0)
                reach = d;
            else if (i == 0)
                reach = std::max(cur[size_t(j - 1)], d);
            else if (j == 0)
                reach = std::max(prev[0], d);
            else
                reach = std::max(std::min({prev[size_t(j)], prev[size_t(j - 1)], cur[size_t(j - 1)]}), d);
            cur[size_t(j)] = reach;
        }
        std::swap(prev, cur);
    }
    return prev[size_t(m - 1)];
}

double MeanDistance(const QPolygonF& samples, const QPolygonF& line)
{
    double sum = 0;
    for (const QPointF& p : samples)
        sum += Polyline::DistanceTo(p, line);
    return sum / samples.size();
}

// The two lines cut into sections of about kSectionPx of the centre line: their mean cosine
// of direction, section by section, and the drawn line's length over the section ends
// (which smooths a shaking hand's tremor out of it).
struct Sections {
    double direction = 1;
    double drawnLength = 0;
};

Sections CompareSections(const QPolygonF& drawn, const QPolygonF& median, double medianLength)
{
    const int sections = std::clamp(int(medianLength / kSectionPx), 1, kMaxSections);
    const QPolygonF d = Polyline::Resample(drawn, sections + 1);
    const QPolygonF m = Polyline::Resample(median, sections + 1);
    Sections out;
    out.drawnLength = Polyline::Length(d);
    if (medianLength < kPointLikePx)
        return out;
    double sum = 0;
    for (int k = 0; k < sections; ++k) {
        const QPointF a = d[k + 1] - d[k], b = m[k + 1] - m[k];
        const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
        if (la > 0 && lb > 0)
            sum += QPointF::dotProduct(a, b) / (la * lb);
    }
    out.direction = sum / sections;
    return out;
}

} // namespace

Tolerance Tolerance::ForCell(int cellPx)
{
    const double s = cellPx / kBoardCellPx;
    Tolerance t;
    t.endMinPx *= s;
    t.startMaxPx *= s;
    t.endMaxPx *= s;
    t.meanPx *= s;
    t.farPx *= s;
    t.lengthSlackPx *= s;
    return t;
}

Verdict Judge(const QPolygonF& drawn, const QPolygonF& median, const Tolerance& tol)
{
    Verdict v;
    if (drawn.isEmpty() || median.isEmpty())
        return v;
    const double length = Polyline::Length(median);
    const QPolygonF d = Polyline::Resample(drawn, kSamples);
    const QPolygonF m = Polyline::Resample(median, kSamples);
    v.startPx = Dist(d.first(), m.first());
    v.endPx = Dist(d.last(), m.last());
    v.meanPx = std::max(MeanDistance(d, median), MeanDistance(m, drawn));
    v.farPx = Frechet(d, m);
    const Sections sections = CompareSections(drawn, median, length);
    v.direction = sections.direction;
    v.lengthPx = sections.drawnLength;

    const double share = std::max(tol.endShare * length, tol.endMinPx);
    if (v.startPx > std::min(share, tol.startMaxPx))
        v.reason = Reason::Start;
    else if (v.endPx > std::min(share, tol.endMaxPx))
        v.reason = Reason::End;
    else if (v.direction < tol.direction)
        v.reason = Reason::Direction;
    else if (v.meanPx > tol.meanPx)
        v.reason = Reason::Mean;
    else if (v.farPx > tol.farPx)
        v.reason = Reason::Far;
    else if (v.lengthPx < tol.lengthShare * length - tol.lengthSlackPx)
        v.reason = Reason::Length;
    else
        v.reason = Reason::Accepted;
    v.accepted = v.reason == Reason::Accepted;
    return v;
}

} // namespace StrokeJudge
