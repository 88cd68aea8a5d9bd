#include "ContourPainter.h"

#include <QPainter>

namespace ContourPainter {

QPainterPath OutlinePath(const Contour& contour, QPoint offset)
{
    QPainterPath path;
    for (const ContourSegment& seg : contour.segments()) {
        const QPolygon& pts = seg.points;
        if (pts.isEmpty())
            continue;
        auto at = [&](qsizetype i) { return QPointF(pts[i] + offset); };
        path.moveTo(at(0));
        if (seg.kind == ContourSegment::Bezier) {
            for (qsizetype i = 1; i + 2 < pts.size(); i += 3)
                path.cubicTo(at(i), at(i + 1), at(i + 2));
        } else {
            for (qsizetype i = 1; i < pts.size(); ++i)
                path.lineTo(at(i));
        }
    }
    return path;
}

QPen OutlinePen(Qt::PenStyle style, int width, const QColor& color)
{
    QPen pen(color);
    pen.setStyle(style);
    pen.setWidth(width);
    return pen;
}

void PaintOutline(QPainter& p, const Contour& contour, QPoint offset, Qt::PenStyle style, int width,
                  const QColor& color)
{
    p.save();
    p.setPen(OutlinePen(style, width, color));
    p.setBrush(Qt::NoBrush);
    p.drawPath(OutlinePath(contour, offset));
    p.restore();
}

QPolygon FillPolygon(const Contour& contour, QPoint offset)
{
    QPolygon poly;
    poly.reserve(contour.pointCount());
    for (const ContourSegment& seg : contour.segments())
        for (const QPoint& pt : seg.points)
            poly.append(pt + offset);
    return poly;
}

void PaintFill(QPainter& p, const Contour& contour, QPoint offset, const QColor& color)
{
    const QPolygon poly = FillPolygon(contour, offset);
    if (poly.isEmpty())
        return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly, Qt::OddEvenFill);
    p.restore();
}

QRect PaintBounds(const Contour& contour, QPoint offset, int penWidth)
{
    const QRect r = FillPolygon(contour, offset).boundingRect();
    const int m = penWidth + 1;
    return r.adjusted(-m, -m, m, m);
}

} // namespace ContourPainter
