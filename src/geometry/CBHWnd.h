#pragma once
// One stroke piece: a child window shaped like its contour.
#include "ContourList.h"
#include "WinTypes.h"

#include <QWidget>

#include <functional>
#include <vector>

class AnimatedCursor;

class CBHWnd : public QWidget {
    Q_OBJECT
public:
    CBHWnd();
    ~CBHWnd() override;

    // Draws fn on the piece at once, over its normal painting, until its next repaint.
    void DrawNow(std::function<void(QPainter&)> fn);

    GlyphContour* m_pContour = nullptr;
    COLORREF m_crColor = 0;
    RECT m_rcBounds;
    int32_t m_nNumber = -1;
    RECT m_rcHome;
    AnimatedCursor* m_hCursor = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::function<void(QPainter&)>> m_directDraws;
    bool m_bInDirectDraw = false;
    QPainter* m_pPaintDc = nullptr;
};
