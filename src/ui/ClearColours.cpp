#include "ClearColours.h"

#include "ContrastRules.h"
#include "SeededRandom.h"

#include <algorithm>

namespace ClearColours {

namespace {

double ClosestDelta(const QColor& c, const std::vector<QColor>& others)
{
    double closest = 1e9;
    for (const QColor& o : others)
        closest = std::min(closest, ContrastRules::DeltaE76(c, o));
    return closest;
}

} // namespace

QColor LimitLightness(const QColor& c, const QList<QColor>& behind, double minRatio)
{
    if (ContrastRules::WorstContrast(c, behind) >= minRatio)
        return c;
    const QColor hsl = c.toHsl();
    const int h = hsl.hslHue(), s = hsl.hslSaturation(), l = hsl.lightness();
    // Towards darker and towards lighter, one step at a time: the first that is enough.
    QColor best = c;
    double bestRatio = ContrastRules::WorstContrast(c, behind);
    for (int d = 1; d <= 255; ++d)
        for (int dir : {-1, 1}) {
            const int nl = l + dir * d;
            if (nl < 0 || nl > 255)
                continue;
            const QColor t = QColor::fromHsl(h, s, nl).toRgb();
            const double r = ContrastRules::WorstContrast(t, behind);
            if (r >= minRatio)
                return t;
            if (r > bestRatio) {
                bestRatio = r;
                best = t;
            }
        }
    return best;
}

std::vector<QColor> PieceColours(std::time_t now, uint32_t count, const QList<QColor>& behind)
{
    std::vector<QColor> colours;
    for (uint32_t i = 0; i < count; ++i) {
        SeededRandom random(static_cast<uint32_t>(now + 100 * static_cast<std::time_t>(i) + 100));
        QColor best;
        double bestDelta = -1;
        for (int draw = 0; draw < kMaxDraws; ++draw) {
            const QColor c = LimitLightness(random.NextColour(), behind, kMinContrast);
            const double delta = ClosestDelta(c, colours);
            if (delta >= kMinDelta) {
                best = c;
                break;
            }
            if (delta > bestDelta) {
                bestDelta = delta;
                best = c;
            }
        }
        colours.push_back(best);
    }
    return colours;
}

QColor HintColour(const QList<QColor>& behind, const QList<QColor>& avoid)
{
    const QList<QColor> candidates{QColor(255, 120, 0), QColor(0, 90, 255), QColor(0, 150, 60), QColor(20, 20, 20),
                                   QColor(255, 255, 255)};
    QList<QColor> usable;
    for (const QColor& c : candidates) {
        bool clear = true;
        for (const QColor& a : avoid)
            clear = clear && ContrastRules::DeltaE76(c, a) >= kMinDelta;
        if (clear)
            usable << c;
    }
    return ContrastRules::PickContrasting(usable.isEmpty() ? candidates : usable, behind, kMinContrast);
}

} // namespace ClearColours
