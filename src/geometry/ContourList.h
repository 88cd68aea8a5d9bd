#pragma once
// A character's outline at one pixel size: a chain of contour head nodes, each followed by
// the segments of its contour. Points are whole pixels, y growing downward from the top of
// the character cell.
#include "WinTypes.h"

#include <cstdint>

struct GlyphContour {
    int32_t m_nType = 0;            // 1 line, 2 Bezier (cubic groups), 3 cubic record as lines
    uint32_t m_nPoints = 0;
    POINT* m_pPoints = nullptr;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    GlyphContour* m_pNext = nullptr;        // next segment of the same contour
    GlyphContour* m_pNextContour = nullptr; // head nodes only: next contour's head
};

struct ContourList {
    GlyphContour* m_pCurSegment = nullptr;
    GlyphContour* m_pHead = nullptr;
    GlyphContour* m_pCurContour = nullptr;
};

// A fresh list: one empty head node that all three members point to.
void MakeFreshContourList(ContourList& list);
// Frees every head node, segment node and point array reachable from head.
void FreeContourList(GlyphContour* head);
// (smallest x, smallest y, largest x, largest y) over all points of the contour's segments,
// offsets not applied. A null contour gives an empty rectangle.
RECT GetContourBounds(const GlyphContour* contour);
// Sets the offset of every segment that has points.
void SetContourOffset(GlyphContour* contour, int32_t x, int32_t y);
void ResetContourOffset(GlyphContour* contour);
// The first segment of contour n (1-based) of the list, or null when there is none.
GlyphContour* ContourAt(const ContourList& list, uint32_t n);
// Number of head nodes that carry segments.
uint32_t CountContours(const ContourList& list);
// Total number of points of a contour, over all segments.
uint32_t CountContourPoints(const GlyphContour* contour);
