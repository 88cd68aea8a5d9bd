#include "ContourPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace ContourPainter {

QPainterPath OutlinePath(const GlyphContour* contour)
{
    QPainterPath path;
    for (const GlyphContour* seg = contour; seg; seg = seg->m_pNext) {
        if (seg->m_nPoints == 0)
            continue;
        const int dx = seg->m_nOffsetX, dy = seg->m_nOffsetY;
        auto at = [&](uint32_t i) { return QPointF(seg->m_pPoints[i].x + dx, seg->m_pPoints[i].y + dy); };
        path.moveTo(at(0));
        if (seg->m_nType == 2) {
            for (uint32_t i = 1; i + 2 < seg->m_nPoints; i += 3)
                path.cubicTo(at(i), at(i + 1), at(i + 2));
        } else {
            for (uint32_t i = 1; i < seg->m_nPoints; ++i)
                path.lineTo(at(i));
        }
    }
    return path;
}

QPen OutlinePen(Qt::PenStyle style, int width, COLORREF color)
{
    QPen pen(ToQColor(color));
    pen.setStyle(style);
    pen.setWidth(width);
    return pen;
}

void PaintOutline(QPainter& p, const GlyphContour* contour, Qt::PenStyle style, int width,
                  COLORREF color)
{
    p.save();
    p.setPen(OutlinePen(style, width, color));
    p.setBrush(Qt::NoBrush);
    p.drawPath(OutlinePath(contour));
    p.restore();
}

QPolygon FillPolygon(const GlyphContour* contour)
{
    QPolygon poly;
    poly.reserve(static_cast<int>(CountContourPoints(contour)));
    for (const GlyphContour* seg = contour; seg; seg = seg->m_pNext)
        for (uint32_t i = 0; i < seg->m_nPoints; ++i)
            poly.append(QPoint(seg->m_pPoints[i].x + seg->m_nOffsetX, seg->m_pPoints[i].y + seg->m_nOffsetY));
    return poly;
}

void PaintFill(QPainter& p, const GlyphContour* contour, COLORREF color)
{
    const QPolygon poly = FillPolygon(contour);
    if (poly.isEmpty())
        return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(color));
    p.drawPolygon(poly, Qt::OddEvenFill);
    p.restore();
}

QRect PaintBounds(const GlyphContour* contour, int penWidth)
{
    const QRect r = FillPolygon(contour).boundingRect();
    const int m = penWidth + 1;
    return r.adjusted(-m, -m, m, m);
}

} // namespace ContourPainter
