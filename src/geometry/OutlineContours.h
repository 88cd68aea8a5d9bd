#pragma once
// FreeType's outline of a glyph as contours in whole pixels, y growing downward from the top
// of the character cell. Each FreeType contour starts at its first on-curve point (one of
// control points only at the midpoint of its first two) and closes there. Runs of on-curve
// points become line segments; a run of conic control points with the on-curve point that
// ends it becomes a Bezier segment, each quadratic piece raised to a cubic on whole pixels
// (implied on-curve points are the midpoints of the whole-pixel controls); cubic control
// points become a polyline through them. Coordinates are truncated toward zero.
#include "Contour.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace OutlineContours {

// The contours of the outline, the ascent added to every mirrored y. A FreeType contour
// without points gives none.
GlyphOutline FromFreeType(const FT_Outline& outline, int ascent);

} // namespace OutlineContours
