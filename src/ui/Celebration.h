#pragma once
// The celebration of a right character: stars that rise over the board and fade, drawn
// from the time since it began, so the same moment always looks the same.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace Celebration {

constexpr int kStars = 14;

struct Star {
    QPointF centre;
    double radius = 0;
    double opacity = 0; // 0 (gone) to 1
};

// The stars that show `elapsedMs` into a celebration of `durationMs` over `area`: none
// before it begins or once it is over. They rise from the lower edge, staggered, and fade
// out in the last third of their way.
std::vector<Star> StarsAt(const QRectF& area, int elapsedMs, int durationMs);
// A five-pointed star.
QPainterPath StarShape(const QPointF& centre, double radius);
// Fill in a warm gold, edged in dark brown so that it shows on light and dark alike.
void Paint(QPainter& p, const std::vector<Star>& stars);
QColor StarFill();
QColor StarEdge();

} // namespace Celebration
