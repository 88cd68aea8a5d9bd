#include "CBHWnd.h"

#include <QPainter>

CBHWnd::CBHWnd() = default;
CBHWnd::~CBHWnd() = default;

void CBHWnd::DrawNow(std::function<void(QPainter&)> fn)
{
    if (m_pPaintDc) {
        fn(*m_pPaintDc);
        return;
    }
    m_directDraws.push_back(std::move(fn));
    m_bInDirectDraw = true;
    repaint();
    m_bInDirectDraw = false;
}

void CBHWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    m_pPaintDc = &dc;
    if (!m_bInDirectDraw)
        m_directDraws.clear();
    for (auto& draw : m_directDraws)
        draw(dc);
    m_pPaintDc = nullptr;
}
