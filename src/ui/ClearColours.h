#pragma once
// Colours a child can tell apart, for the adult who turns them on: a piece's random colour
// keeps its hue but its lightness is limited so that it stands out 3:1 against what lies
// behind the pieces, and a colour too close to an earlier piece's (CIE 1976 ΔE below 25)
// is drawn again from the piece's own generator, seeded as always, so the same second
// still gives the same colours. The hint gets one steady colour that no underlay uses.
#include <QColor>
#include <QList>

#include <cstdint>
#include <ctime>
#include <vector>

namespace ClearColours {

constexpr double kMinContrast = 3.0;
constexpr double kMinDelta = 25.0;
// Draws per piece before the best one drawn is taken.
constexpr int kMaxDraws = 64;
// The hint's width in pixels.
constexpr int kHintWidth = 3;

// The colour's hue and saturation with the lightness moved (as little as it takes) until
// its worst contrast against `behind` reaches minRatio; the nearest it gets when no
// lightness does.
QColor LimitLightness(const QColor& c, const QList<QColor>& behind, double minRatio);

// The pieces' colours of a character loaded at `now`, piece 1 first.
std::vector<QColor> PieceColours(std::time_t now, uint32_t count, const QList<QColor>& behind);

// A colour for the hint that stands out against `behind` and is none of `avoid` (nor close
// to one).
QColor HintColour(const QList<QColor>& behind, const QList<QColor>& avoid);

} // namespace ClearColours
