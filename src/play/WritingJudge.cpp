#include "WritingJudge.h"

#include "Polyline.h"

#include <algorithm>
#include <cmath>

namespace Play {

namespace {

// Points of each stroke taken that say where the character is.
constexpr int kPlacePoints = 16;
// The first stroke may lie this share of the board off its place in the grid, a later one
// this share off its place in the character written so far.
constexpr double kFirstPlacement = 0.22;
constexpr double kStrokePlacement = 0.03;
// How strongly a stroke's distance from its place counts against it when another stroke
// would fit the drawing too.
constexpr double kPlacementWeight = 0.5;
// The size a character is written at, from two strokes on: learnt within these bounds, and
// drawn towards the grid's size by as many points at this share of the board off.
constexpr double kMinScale = 0.75;
constexpr double kMaxScale = 1.35;
constexpr double kScalePrior = 0.08;
// A first stroke at least this share of the board long hints at the size.
constexpr double kSizeFromOneStroke = 0.15;
// A drawing whose direction, section by section, agrees with the stroke's less than this
// (a mean cosine) went the wrong way rather than the wrong path.
constexpr double kBackwards = -0.3;

QPointF Mean(const QPolygonF& points)
{
    QPointF sum;
    for (const QPointF& p : points)
        sum += p;
    return points.isEmpty() ? sum : sum / double(points.size());
}

double Norm(QPointF p)
{
    return std::hypot(p.x(), p.y());
}

} // namespace

// A drawing compared with one centre line at the character's place.
struct WritingJudge::Fit {
    StrokeJudge::Verdict verdict;
    double cost = 0; // lower fits better; only for an accepted verdict
};

void WritingJudge::Reset(double boardPx)
{
    m_tolerance = StrokeJudge::Tolerance::ForBoard(boardPx);
    m_place = {};
    m_drawnPoints.clear();
    m_modelPoints.clear();
}

WritingJudge::Fit WritingJudge::FitTo(const QPolygonF& drawn, const QPolygonF& median) const
{
    Fit fit;
    if (median.isEmpty())
        return fit;
    QPolygonF moved = drawn;
    if (m_place.strokes > 0) {
        // Into the model's place and size.
        for (QPointF& p : moved)
            p = m_place.modelCentre + (p - m_place.drawnCentre) / m_place.scale;
    }
    // What is left of the drawing's offset from the centre line is the hand's: taken out up
    // to a limit (wide for the first stroke, which has nothing to go by), and counted against
    // the fit when another stroke would fit the drawing too.
    const QPointF off = Mean(Polyline::Resample(StrokeJudge::TrimHook(moved, median, m_tolerance), kPlacePoints))
        - Mean(Polyline::Resample(median, kPlacePoints));
    const double limit = m_tolerance.Px(m_place.strokes > 0 ? kStrokePlacement : kFirstPlacement);
    const double away = Norm(off);
    if (m_place.strokes == 0 && away > limit) {
        fit.verdict = StrokeJudge::Judge(moved, median, m_tolerance);
        fit.verdict.accepted = false;
        if (fit.verdict.reason == StrokeJudge::Reason::Accepted)
            fit.verdict.reason = StrokeJudge::Reason::Mean;
        return fit;
    }
    moved.translate(-off * (std::min(away, limit) / std::max(away, 1e-9)));
    const double placementCost = kPlacementWeight * away;
    fit.verdict = StrokeJudge::Judge(moved, median, m_tolerance);
    const StrokeJudge::Verdict& v = fit.verdict;
    fit.cost = v.meanPx + (v.startPx + v.endPx) / 4 + placementCost;
    return fit;
}

WritingJudge::Result WritingJudge::Judge(const QPolygonF& drawn, const QList<QPolygonF>& acceptable,
                                         const QList<QPolygonF>& later) const
{
    Result r;
    if (drawn.isEmpty() || acceptable.isEmpty()) {
        r.refusal = Refusal::WrongStroke;
        return r;
    }
    // The best of the strokes that may come now.
    double best = 0;
    int closest = -1;
    double closestEnds = 0;
    std::vector<Fit> fits;
    fits.reserve(size_t(acceptable.size()));
    for (qsizetype i = 0; i < acceptable.size(); ++i) {
        fits.push_back(FitTo(drawn, acceptable[i]));
        const Fit& f = fits.back();
        if (f.verdict.accepted && (r.taken < 0 || f.cost < best)) {
            r.taken = int(i);
            best = f.cost;
        }
        const double ends = std::min(f.verdict.startPx + f.verdict.endPx, 2 * m_tolerance.boardPx);
        if (closest < 0 || ends < closestEnds) {
            closest = int(i);
            closestEnds = ends;
        }
    }
    if (r.taken >= 0) {
        // A stroke due later that the drawing fits better was skipped to.
        for (const QPolygonF& m : later) {
            if (m.isEmpty())
                continue;
            const Fit f = FitTo(drawn, m);
            if (f.verdict.accepted && f.cost < best) {
                r.verdict = fits[size_t(r.taken)].verdict;
                r.taken = -1;
                r.skipped = true;
                r.refusal = Refusal::WrongStroke;
                return r;
            }
        }
        r.verdict = fits[size_t(r.taken)].verdict;
        return r;
    }
    // What the child is told: about the stroke it came nearest to.
    const StrokeJudge::Verdict& v = fits[size_t(closest)].verdict;
    r.verdict = v;
    const double shortOf = m_tolerance.lengthShare * v.medianPx - m_tolerance.Px(m_tolerance.lengthSlack);
    if (v.reversed || (v.reason == StrokeJudge::Reason::Direction && v.direction < kBackwards && !v.scribbled)) {
        r.refusal = Refusal::WrongDirection;
    } else if (const double drawnPx = Polyline::Length(drawn) / m_place.scale; drawnPx < shortOf && v.medianPx > 0) {
        // Too short if it is the stroke's beginning, as far as it goes.
        const double share = std::clamp(drawnPx / v.medianPx, 0.1, 1.0);
        const Fit begun = FitTo(drawn, Polyline::Leading(acceptable[closest], share));
        r.refusal = begun.verdict.accepted ? Refusal::TooShort : Refusal::WrongStroke;
    } else {
        r.refusal = Refusal::WrongStroke;
    }
    return r;
}

void WritingJudge::Accept(const QPolygonF& drawn, const QPolygonF& median)
{
    if (drawn.isEmpty() || median.isEmpty())
        return;
    m_drawnPoints += Polyline::Resample(StrokeJudge::TrimHook(drawn, median, m_tolerance), kPlacePoints);
    m_modelPoints += Polyline::Resample(median, kPlacePoints);
    ++m_place.strokes;
    m_place.drawnCentre = Mean(m_drawnPoints);
    m_place.modelCentre = Mean(m_modelPoints);
    m_place.scale = 1;
    if (m_place.strokes < 2) {
        // One stroke says little of the size: its length, halfway towards the grid's size,
        // when it is long enough to tell.
        const double length = Polyline::Length(median);
        if (length >= m_tolerance.Px(kSizeFromOneStroke)) {
            const double drawnLength = Polyline::Length(Polyline::Resample(StrokeJudge::TrimHook(drawn, median, m_tolerance), kPlacePoints));
            m_place.scale = std::clamp(1 + (drawnLength / length - 1) / 2, kMinScale, kMaxScale);
        }
        return;
    }
    // Least squares of drawn = scale * model about the centres, drawn towards 1.
    const double prior = double(m_modelPoints.size()) * std::pow(m_tolerance.Px(kScalePrior), 2);
    double cross = prior, square = prior;
    for (qsizetype i = 0; i < m_modelPoints.size(); ++i) {
        const QPointF a = m_modelPoints[i] - m_place.modelCentre, b = m_drawnPoints[i] - m_place.drawnCentre;
        cross += QPointF::dotProduct(a, b);
        square += QPointF::dotProduct(a, a);
    }
    m_place.scale = std::clamp(cross / square, kMinScale, kMaxScale);
}

} // namespace Play
