#include "PieceTravel.h"

#include <cstdlib>

namespace Play {

std::vector<QRect> TravelPath(const QRect& from, const QRect& to, int ms, int stepMs)
{
    std::vector<QRect> path;
    if (stepMs <= 0 || ms <= stepMs)
        return path;
    const int steps = ms / stepMs;
    for (int i = 1; i < steps; ++i) {
        const int32_t x = from.left() + (to.left() - from.left()) * i / steps;
        const int32_t y = from.top() + (to.top() - from.top()) * i / steps;
        path.push_back(QRect(QPoint(x, y), to.size()));
    }
    return path;
}

Placement JudgePlacement(const QRect& window, const QRect& place, int tolerance)
{
    const bool near = std::abs(window.left() - place.left()) <= tolerance && std::abs(window.top() - place.top()) <= tolerance;
    return near ? Placement::AtPlace : Placement::Far;
}

} // namespace Play
