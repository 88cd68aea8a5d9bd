#pragma once
// Which piece a click or a tap means: a child's pointer lands beside a thin stroke as often
// as on it, so a point near enough to a piece's edge picks that piece, the nearest one when
// several are near. Free of widgets.
#include <QPointF>
#include <QPolygon>

#include <vector>

namespace PieceHit {

// The distance from p to the shape of an even-odd polygon: 0 inside it, else the distance
// to its nearest edge.
double Distance(const QPolygon& shape, const QPointF& p);

// The index of the shape nearest to p within `reach` (inside one counts as 0; among equal
// distances the later shape, which lies on top, wins); -1 when none is that near.
int Nearest(const std::vector<QPolygon>& shapes, const QPointF& p, double reach);

} // namespace PieceHit
