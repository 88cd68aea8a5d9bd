#include "Contour.h"

#include <algorithm>

int Contour::pointCount() const
{
    int n = 0;
    for (const ContourSegment& s : m_segments)
        n += static_cast<int>(s.points.size());
    return n;
}

QRect Contour::bounds() const
{
    if (m_segments.empty() || m_segments.front().points.isEmpty())
        return QRect();
    QPoint low = m_segments.front().points.front();
    QPoint high = low;
    for (const ContourSegment& s : m_segments)
        for (const QPoint& p : s.points) {
            low = QPoint(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
            high = QPoint(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
        }
    return QRect(low.x(), low.y(), high.x() - low.x(), high.y() - low.y());
}
