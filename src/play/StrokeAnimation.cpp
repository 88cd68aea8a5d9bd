#include "StrokeAnimation.h"

#include "Polyline.h"

#include <algorithm>

namespace StrokeAnimation {

QPolygonF DrawnPart(const QPolygonF& median, int64_t elapsedMs, int durationMs)
{
    const double share = durationMs > 0 ? double(elapsedMs) / durationMs : 1.0;
    return Polyline::Leading(median, share);
}

Frame At(int64_t elapsedMs, int strokeCount, int strokeMs, int pauseMs)
{
    Frame f;
    strokeMs = std::max(strokeMs, 0);
    pauseMs = std::max(pauseMs, 0);
    const int64_t step = int64_t(strokeMs) + pauseMs;
    if (strokeCount <= 0 || elapsedMs >= TotalMs(strokeCount, strokeMs, pauseMs)) {
        f.stroke = std::max(strokeCount, 0);
        f.finished = true;
        return f;
    }
    const int64_t t = std::max<int64_t>(elapsedMs, 0);
    f.stroke = step > 0 ? int(t / step) : 0;
    f.strokeMs = std::min<int64_t>(t - f.stroke * step, strokeMs);
    return f;
}

int64_t TotalMs(int strokeCount, int strokeMs, int pauseMs)
{
    if (strokeCount <= 0)
        return 0;
    return int64_t(strokeCount) * std::max(strokeMs, 0) + int64_t(strokeCount - 1) * std::max(pauseMs, 0);
}

} // namespace StrokeAnimation
