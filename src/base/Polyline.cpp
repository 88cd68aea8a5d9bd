#include "Polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Polyline {

namespace {

double Dist(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QPointF Lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    if (len2 <= 0)
        return Dist(p, a);
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    return Dist(p, a + ab * t);
}

} // namespace

double Length(const QPolygonF& line)
{
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += Dist(line[i - 1], line[i]);
    return total;
}

QPolygonF Resample(const QPolygonF& line, int count)
{
    QPolygonF out;
    if (line.isEmpty() || count < 2)
        return out;
    out.reserve(count);
    const double total = Length(line);
    if (total <= 0) {
        out.fill(line.first(), count);
        return out;
    }
    const double step = total / (count - 1);
    out.append(line.first());
    qsizetype seg = 1;
    double before = 0; // arc length at the start of segment seg
    double segLen = Dist(line[0], line[1]);
    for (int k = 1; k < count - 1; ++k) {
        const double want = step * k;
        while (seg + 1 < line.size() && before + segLen < want) {
            before += segLen;
            ++seg;
            segLen = Dist(line[seg - 1], line[seg]);
        }
        const double t = segLen > 0 ? std::clamp((want - before) / segLen, 0.0, 1.0) : 0.0;
        out.append(Lerp(line[seg - 1], line[seg], t));
    }
    out.append(line.last());
    return out;
}

QPolygonF Leading(const QPolygonF& line, double share)
{
    QPolygonF out;
    if (line.isEmpty())
        return out;
    out.append(line.first());
    const double want = std::clamp(share, 0.0, 1.0) * Length(line);
    double walked = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const double len = Dist(line[i - 1], line[i]);
        if (walked + len >= want) {
            if (len > 0 && want > walked)
                out.append(Lerp(line[i - 1], line[i], (want - walked) / len));
            return out;
        }
        walked += len;
        out.append(line[i]);
    }
    return out;
}

QPointF PointAt(const QPolygonF& line, double share)
{
    const QPolygonF lead = Leading(line, share);
    return lead.isEmpty() ? QPointF() : lead.last();
}

double DistanceTo(QPointF p, const QPolygonF& line)
{
    if (line.isEmpty())
        return std::numeric_limits<double>::max();
    if (line.size() == 1)
        return Dist(p, line.first());
    double best = std::numeric_limits<double>::max();
    for (qsizetype i = 1; i < line.size(); ++i)
        best = std::min(best, SegmentDistance(p, line[i - 1], line[i]));
    return best;
}

} // namespace Polyline
