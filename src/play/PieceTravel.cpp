#include "PieceTravel.h"

#include <cstdlib>

namespace Play {

std::vector<RECT> TravelPath(const RECT& from, const RECT& to, int ms, int stepMs)
{
    std::vector<RECT> path;
    if (stepMs <= 0 || ms <= stepMs)
        return path;
    const int steps = ms / stepMs;
    const int w = to.right - to.left, h = to.bottom - to.top;
    for (int i = 1; i < steps; ++i) {
        const int32_t x = from.left + (to.left - from.left) * i / steps;
        const int32_t y = from.top + (to.top - from.top) * i / steps;
        path.push_back(RECT{x, y, x + w, y + h});
    }
    return path;
}

Placement JudgePlacement(const RECT& window, const RECT& place, int tolerance)
{
    const bool near = std::abs(window.left - place.left) <= tolerance && std::abs(window.top - place.top) <= tolerance;
    return near ? Placement::AtPlace : Placement::Far;
}

} // namespace Play
