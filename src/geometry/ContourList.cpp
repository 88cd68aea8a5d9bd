#include "ContourList.h"

void MakeFreshContourList(ContourList& list)
{
    auto* head = new GlyphContour;
    list.m_pCurSegment = head;
    list.m_pHead = head;
    list.m_pCurContour = head;
}

void FreeContourList(GlyphContour* head)
{
    while (head) {
        GlyphContour* nextHead = head->m_pNextContour;
        GlyphContour* seg = head->m_pNext;
        delete[] head->m_pPoints;
        delete head;
        while (seg) {
            GlyphContour* nextSeg = seg->m_pNext;
            delete[] seg->m_pPoints;
            delete seg;
            seg = nextSeg;
        }
        head = nextHead;
    }
}

RECT GetContourBounds(const GlyphContour* contour)
{
    RECT rc;
    if (!contour || contour->m_nPoints == 0)
        return rc;
    rc.left = rc.right = contour->m_pPoints[0].x;
    rc.top = rc.bottom = contour->m_pPoints[0].y;
    for (const GlyphContour* seg = contour; seg; seg = seg->m_pNext) {
        for (uint32_t i = 0; i < seg->m_nPoints; ++i) {
            const POINT& p = seg->m_pPoints[i];
            if (p.x < rc.left) rc.left = p.x;
            if (p.x > rc.right) rc.right = p.x;
            if (p.y < rc.top) rc.top = p.y;
            if (p.y > rc.bottom) rc.bottom = p.y;
        }
    }
    return rc;
}

void SetContourOffset(GlyphContour* contour, int32_t x, int32_t y)
{
    for (GlyphContour* seg = contour; seg; seg = seg->m_pNext) {
        if (seg->m_nPoints > 0) {
            seg->m_nOffsetX = x;
            seg->m_nOffsetY = y;
        }
    }
}

void ResetContourOffset(GlyphContour* contour)
{
    for (GlyphContour* seg = contour; seg; seg = seg->m_pNext) {
        seg->m_nOffsetX = 0;
        seg->m_nOffsetY = 0;
    }
}

GlyphContour* ContourAt(const ContourList& list, uint32_t n)
{
    if (n == 0)
        return nullptr;
    GlyphContour* head = list.m_pHead;
    for (uint32_t i = 1; head && i < n; ++i)
        head = head->m_pNextContour;
    return head ? head->m_pNext : nullptr;
}

uint32_t CountContours(const ContourList& list)
{
    uint32_t n = 0;
    for (GlyphContour* head = list.m_pHead; head; head = head->m_pNextContour)
        if (head->m_pNext)
            ++n;
    return n;
}

uint32_t CountContourPoints(const GlyphContour* contour)
{
    uint32_t n = 0;
    for (const GlyphContour* seg = contour; seg; seg = seg->m_pNext)
        n += seg->m_nPoints;
    return n;
}
