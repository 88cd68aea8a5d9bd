#pragma once
// The edges just outside a rectangle: the first column right of it and the first row below
// it (QRect's right() and bottom() are the last ones inside). Window areas and piece places
// are measured by these edges: an area's right edge is its neighbour's left one.
#include <QRect>

inline int RightEdge(const QRect& r) { return r.x() + r.width(); }
inline int BottomEdge(const QRect& r) { return r.y() + r.height(); }
