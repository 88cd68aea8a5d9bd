#include "MedianTransform.h"

MedianTransform MedianTransform::ForCell(const GlyphMetrics& metrics, int cellUnits, QPointF origin)
{
    MedianTransform t;
    t.scale = cellUnits > 0 ? static_cast<double>(metrics.height) / cellUnits : 0.0;
    t.ascent = metrics.ascent;
    t.origin = origin;
    return t;
}

QPointF MedianTransform::Map(QPoint p) const
{
    return origin + QPointF(p.x() * scale, ascent - p.y() * scale);
}

QPolygonF MedianTransform::Map(const QPolygon& median) const
{
    QPolygonF out;
    out.reserve(median.size());
    for (const QPoint& p : median)
        out.append(Map(p));
    return out;
}

QList<QPolygonF> MedianTransform::Map(const QList<QPolygon>& medians) const
{
    QList<QPolygonF> out;
    out.reserve(medians.size());
    for (const QPolygon& m : medians)
        out.append(Map(m));
    return out;
}
