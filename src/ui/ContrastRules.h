#pragma once
// How well one colour stands out against another, as a child's eye needs it: the contrast
// ratio of two colours by their relative luminance (WCAG 2.x: sRGB decoded with the IEC
// 61966-2-1 curve, luminance 0.2126 R + 0.7152 G + 0.0722 B, ratio (L1 + 0.05) / (L2 +
// 0.05), from 1 to 21), and the colour difference of two colours as CIE 1976 ΔE*ab (the
// Euclidean distance in CIELAB under the D65 white). No widget: colours in, figures out.
#include <QColor>
#include <QList>

namespace ContrastRules {

// 0 (black) to 1 (white).
double RelativeLuminance(const QColor& c);
// 1 (the same luminance) to 21 (black on white); the order of the two does not matter.
double ContrastRatio(const QColor& a, const QColor& b);
// The weakest ratio of `c` against any of `behind` (21 when `behind` is empty).
double WorstContrast(const QColor& c, const QList<QColor>& behind);

struct Lab {
    double L = 0, a = 0, b = 0;
};
Lab ToLab(const QColor& c);
// CIE 1976 ΔE*ab of two colours.
double DeltaE76(const QColor& a, const QColor& b);

// The first of `candidates` whose worst contrast against `behind` reaches `minRatio`; when
// none does, the one whose worst contrast is highest (an empty list gives black).
QColor PickContrasting(const QList<QColor>& candidates, const QList<QColor>& behind, double minRatio);

} // namespace ContrastRules
