#pragma once
// Drawing of one contour with a painter: its outline with a pen, or the filled polygon of
// all its points under the even-odd rule, moved by an offset.
#include "Contour.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <Qt>

class QPainter;

namespace ContourPainter {

// Line and cubic-record segments as polylines, Bezier segments as chains of cubic curves.
void PaintOutline(QPainter& p, const Contour& contour, QPoint offset, Qt::PenStyle style, int width,
                  const QColor& color);
// The outline as a path, to draw later with OutlinePen.
QPainterPath OutlinePath(const Contour& contour, QPoint offset = QPoint());
QPen OutlinePen(Qt::PenStyle style, int width, const QColor& color);
// One polygon of every point of every segment (control points included), even-odd filled.
void PaintFill(QPainter& p, const Contour& contour, QPoint offset, const QColor& color);
// The polygon PaintFill fills, for regions and hit testing.
QPolygon FillPolygon(const Contour& contour, QPoint offset = QPoint());
// The rectangle a painting of the contour can touch (pen width included).
QRect PaintBounds(const Contour& contour, QPoint offset, int penWidth = 1);

} // namespace ContourPainter
