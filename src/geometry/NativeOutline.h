#pragma once
// Reader of the TrueType native outline layout (contour records of a 16-byte header and
// curve records, 16.16 fixed-point points, y mirrored) into a ContourList.
#include "ContourList.h"
#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace NativeOutline {

enum : uint16_t { kPrimLine = 1, kPrimQSpline = 2, kPrimCSpline = 3 };
constexpr uint32_t kPolygonType = 24; // the type word of every contour record
constexpr size_t kHeaderSize = 16;

// A 16.16 value as the layout stores it: 16-bit fraction, then 16-bit signed integer part.
struct Fixed {
    uint16_t fract = 0;
    int16_t value = 0;
};

// Whole pixels: both values truncated toward zero, the ascent added to y.
POINT ConvertOutlinePoint(Fixed x, Fixed y, const TEXTMETRIC& tm);

// Builds the contours of the buffer behind the given nodes: segments are linked from
// firstLink, new head nodes after firstHead. Returns the number of contour records read.
// Malformed sizes and counts are cut to the bytes the buffer really holds.
uint32_t Parse(const uint8_t* buffer, size_t size, const TEXTMETRIC& tm,
               GlyphContour* firstLink, GlyphContour* firstHead);

} // namespace NativeOutline
