#include "ContrastRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ContrastRules {

namespace {

// Every piece's colour is tried against the background many times over on each character
// change: the 256 values of a channel are worked out once.
double Linear(int channel)
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[std::clamp(channel, 0, 255)];
}

double LabF(double t)
{
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

} // namespace

double RelativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double WorstContrast(const QColor& c, const QList<QColor>& behind)
{
    double worst = 21.0;
    for (const QColor& b : behind)
        worst = std::min(worst, ContrastRatio(c, b));
    return worst;
}

Lab ToLab(const QColor& c)
{
    const QColor rgb = c.toRgb();
    const double r = Linear(rgb.red()), g = Linear(rgb.green()), b = Linear(rgb.blue());
    // sRGB to XYZ, then relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    return Lab{116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE76(const QColor& a, const QColor& b)
{
    const Lab p = ToLab(a), q = ToLab(b);
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

QColor PickContrasting(const QList<QColor>& candidates, const QList<QColor>& behind, double minRatio)
{
    QColor best(Qt::black);
    double bestRatio = -1;
    for (const QColor& c : candidates) {
        const double worst = WorstContrast(c, behind);
        if (worst >= minRatio)
            return c;
        if (worst > bestRatio) {
            bestRatio = worst;
            best = c;
        }
    }
    return best;
}

} // namespace ContrastRules
