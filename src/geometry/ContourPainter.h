#pragma once
// Drawing of one contour with a painter: its outline with a pen, or the filled polygon of
// all its points under the even-odd rule. Points are moved by each segment's offsets.
#include "ContourList.h"
#include "WinTypes.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <Qt>

class QPainter;

namespace ContourPainter {

// Line and cubic-record segments as polylines, Bezier segments as chains of cubic curves.
void PaintOutline(QPainter& p, const GlyphContour* contour, Qt::PenStyle style, int width,
                  COLORREF color);
// The outline as a path (offsets applied), to draw later with OutlinePen.
QPainterPath OutlinePath(const GlyphContour* contour);
QPen OutlinePen(Qt::PenStyle style, int width, COLORREF color);
// One polygon of every point of every segment (control points included), even-odd filled.
void PaintFill(QPainter& p, const GlyphContour* contour, COLORREF color);
// The polygon PaintFill fills, for regions and hit testing.
QPolygon FillPolygon(const GlyphContour* contour);
// The rectangle a painting of the contour can touch (offsets applied, pen width included).
QRect PaintBounds(const GlyphContour* contour, int penWidth = 1);

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace ContourPainter
