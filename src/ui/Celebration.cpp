#include "Celebration.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Celebration {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

std::vector<Star> StarsAt(const QRectF& area, int elapsedMs, int durationMs)
{
    std::vector<Star> stars;
    if (durationMs <= 0 || elapsedMs < 0 || elapsedMs >= durationMs || area.isEmpty())
        return stars;
    // Each star starts up to 40 % of the time late and takes 60 % of it to rise.
    const double t = static_cast<double>(elapsedMs) / durationMs;
    for (int i = 0; i < kStars; ++i) {
        const double delay = 0.4 * ((i * 5) % kStars) / kStars;
        const double u = (t - delay) / 0.6;
        if (u < 0 || u > 1)
            continue;
        Star s;
        // Spread across the board, each column a little to the side of its neighbours.
        const double column = (i + 0.5) / kStars + 0.02 * std::sin(i * 2.3);
        const double sway = 12 * std::sin(u * 2 * kPi + i);
        s.centre = QPointF(area.left() + column * area.width() + sway, area.bottom() - u * area.height() * 0.9);
        s.radius = 14 + 8 * ((i * 5) % 3);
        s.opacity = u < 2.0 / 3.0 ? 1.0 : std::max(0.0, (1 - u) * 3);
        stars.push_back(s);
    }
    return stars;
}

QPainterPath StarShape(const QPointF& centre, double radius)
{
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? radius * 0.45 : radius;
        const double a = -kPi / 2 + k * kPi / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QColor StarFill()
{
    return QColor(255, 200, 0);
}

QColor StarEdge()
{
    return QColor(110, 50, 0);
}

void Paint(QPainter& p, const std::vector<Star>& stars)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Star& s : stars) {
        p.setOpacity(s.opacity);
        p.setPen(QPen(StarEdge(), 3));
        p.setBrush(StarFill());
        p.drawPath(StarShape(s.centre, s.radius));
    }
    p.restore();
}

} // namespace Celebration
