#pragma once
// One stroke piece: a child window shaped like its contour.
#include "ContourList.h"
#include "WinTypes.h"

#include <QWidget>

class AnimatedCursor;

class CBHWnd : public QWidget {
    Q_OBJECT
public:
    CBHWnd();
    ~CBHWnd() override;

    GlyphContour* m_pContour = nullptr;
    COLORREF m_crColor = 0;
    RECT m_rcBounds;
    int32_t m_nNumber = -1;
    RECT m_rcHome;
    AnimatedCursor* m_hCursor = nullptr;
};
