#include "PieceHit.h"

#include <QLineF>

#include <cmath>
#include <limits>

namespace PieceHit {

namespace {

double SegmentDistance(const QPointF& a, const QPointF& b, const QPointF& p)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return QLineF(a + t * d, p).length();
}

} // namespace

double Distance(const QPolygon& shape, const QPointF& p)
{
    if (shape.isEmpty())
        return std::numeric_limits<double>::infinity();
    if (shape.containsPoint(p.toPoint(), Qt::OddEvenFill))
        return 0;
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QPointF a = shape[i];
        const QPointF b = shape[(i + 1) % shape.size()];
        best = std::min(best, SegmentDistance(a, b, p));
    }
    return best;
}

int Nearest(const std::vector<QPolygon>& shapes, const QPointF& p, double reach)
{
    int found = -1;
    double best = reach;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const double d = Distance(shapes[i], p);
        if (d <= best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

} // namespace PieceHit
