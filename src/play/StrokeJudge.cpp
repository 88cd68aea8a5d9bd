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

// The drawn line's length over points kSteadyStepPx apart along it: a hand's tremor hardly
// adds to it, going to and fro does.
constexpr double kSteadyStepPx = 12;

double SteadyLength(const QPolygonF& drawn)
{
    const int steps = std::clamp(int(Polyline::Length(drawn) / kSteadyStepPx), 1, 64);
    return Polyline::Length(Polyline::Resample(drawn, steps + 1));
}

// The sharpest turn of a line within its last spanPx: the smallest cosine between the
// direction into a point and the direction from it to the line's end, and that point.
struct Turn {
    double cosine = 1;
    qsizetype at = -1;
};

Turn SharpestTurnNearEnd(const QPolygonF& line, double spanPx)
{
    Turn best;
    const qsizetype n = line.size();
    if (n < 3)
        return best;
    double tail = 0;
    for (qsizetype c = n - 2; c >= 1; --c) {
        tail += Dist(line[c], line[c + 1]);
        if (tail > spanPx)
            break;
        const QPointF after = line[n - 1] - line[c];
        const double la = std::hypot(after.x(), after.y());
        // Into the point: from as far back as the tail is long, at least a few pixels.
        double back = 0;
        qsizetype b = c;
        while (b > 0 && back < std::max(tail, 6.0)) {
            back += Dist(line[b - 1], line[b]);
            --b;
        }
        const QPointF before = line[c] - line[b];
        const double lb = std::hypot(before.x(), before.y());
        if (la < 4 || lb < 4)
            continue;
        const double cosine = QPointF::dotProduct(after, before) / (la * lb);
        if (cosine < best.cosine)
            best = {cosine, c};
    }
    return best;
}

} // namespace

Tolerance Tolerance::ForBoard(double boardPx)
{
    Tolerance t;
    t.boardPx = boardPx;
    return t;
}

QPolygonF TrimHook(const QPolygonF& drawn, const QPolygonF& median, const Tolerance& tol)
{
    const double hookPx = tol.Px(tol.hook);
    const Turn turn = SharpestTurnNearEnd(drawn, hookPx);
    // Turned back by more than a right angle, and the part before it is the longer one.
    if (turn.at < 0 || turn.cosine > -0.2)
        return drawn;
    const QPolygonF kept = drawn.mid(0, turn.at + 1);
    if (Polyline::Length(kept) < 0.5 * (Polyline::Length(drawn) - Polyline::Length(kept)))
        return drawn;
    // A centre line that ends in a hook of its own is drawn with it.
    const QPolygonF m = Polyline::Resample(median, std::max(3, int(Polyline::Length(median) / 3)));
    if (SharpestTurnNearEnd(m, 1.5 * hookPx).cosine < 0.3)
        return drawn;
    return kept;
}

Verdict Judge(const QPolygonF& drawn, const QPolygonF& median, const Tolerance& tol)
{
    Verdict v;
    if (drawn.isEmpty() || median.isEmpty())
        return v;
    const double length = Polyline::Length(median);
    v.medianPx = length;
    const double startLimit = std::min(tol.Px(tol.startBoard) + tol.endShare * length, tol.Px(tol.startMax));
    const double endLimit = std::min(tol.Px(tol.endBoard) + tol.endShare * length, tol.Px(tol.endMax));
    // Most strokes of a character are told apart by where they start: nothing else is
    // measured for them.
    v.startPx = Dist(drawn.first(), median.first());
    if (v.startPx > startLimit && Dist(drawn.first(), median.last()) > endLimit) {
        v.endPx = Dist(drawn.last(), median.last());
        v.reason = Reason::Start;
        return v;
    }
    const QPolygonF trimmed = TrimHook(drawn, median, tol);
    const QPolygonF d = Polyline::Resample(trimmed, kSamples);
    const QPolygonF m = Polyline::Resample(median, kSamples);
    v.startPx = Dist(d.first(), m.first());
    v.endPx = Dist(d.last(), m.last());
    const Sections sections = CompareSections(trimmed, median, length);
    v.direction = sections.direction;
    v.lengthPx = sections.drawnLength;
    v.scribbled = SteadyLength(trimmed) > tol.scribble * length + tol.Px(tol.scribbleSlack);
    v.reversed = length >= kPointLikePx && !v.scribbled
        && Dist(d.first(), m.last()) <= endLimit && Dist(d.last(), m.first()) <= startLimit;
    if (v.startPx > startLimit) {
        v.reason = Reason::Start;
        return v;
    }
    if (v.endPx > endLimit) {
        v.reason = Reason::End;
        return v;
    }
    // The costly measures only for a drawing whose ends lie where the stroke's do.
    v.meanPx = std::max(MeanDistance(d, median), MeanDistance(m, d));
    v.farPx = Frechet(d, m);

    if (v.direction < tol.direction)
        v.reason = Reason::Direction;
    else if (v.meanPx > tol.Px(tol.mean))
        v.reason = Reason::Mean;
    else if (v.farPx > tol.Px(tol.far))
        v.reason = Reason::Far;
    else if (v.lengthPx < tol.lengthShare * length - tol.Px(tol.lengthSlack) || v.scribbled)
        v.reason = Reason::Length;
    else
        v.reason = Reason::Accepted;
    v.accepted = v.reason == Reason::Accepted;
    return v;
}

} // namespace StrokeJudge
