#pragma once
// Measures of open polylines (centre lines of strokes, drawn paths) by arc length.
#include <QPointF>
#include <QPolygonF>

namespace Polyline {

// Sum of the segment lengths; 0 for fewer than two points.
double Length(const QPolygonF& line);

// count points (count >= 2) at equal arc-length steps from the first point to the last.
// A line without length gives count copies of its first point; an empty line, or a count
// below 2, an empty result.
QPolygonF Resample(const QPolygonF& line, int count);

// The point at the given share (clamped to 0 ... 1) of the arc length; the first point for a
// line without length. An empty line gives (0, 0).
QPointF PointAt(const QPolygonF& line, double share);

// The part of the line from its first point up to the given share (clamped to 0 ... 1) of
// its arc length: the points passed, then the point reached. At least the first point for a
// non-empty line.
QPolygonF Leading(const QPolygonF& line, double share);

// The shortest distance from p to any segment of the line (to its only point when it has
// one); a large value for an empty line.
double DistanceTo(QPointF p, const QPolygonF& line);

} // namespace Polyline
