#include "DesignSpace.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

DesignSpace::DesignSpace(const QSize& window) : m_window(window)
{
    if (window.width() <= 0 || window.height() <= 0)
        return;
    m_scale = std::min(static_cast<double>(window.width()) / kWidth, static_cast<double>(window.height()) / kHeight);
    // Centred; the design's own pixels fall on whole window pixels.
    m_origin = QPoint((window.width() - static_cast<int>(std::lround(kWidth * m_scale))) / 2,
                      (window.height() - static_cast<int>(std::lround(kHeight * m_scale))) / 2);
}

int DesignSpace::length(int design) const
{
    const int v = static_cast<int>(std::lround(design * m_scale));
    return design > 0 ? std::max(1, v) : v;
}

QPoint DesignSpace::toWindow(const QPoint& design) const
{
    return m_origin + QPoint(static_cast<int>(std::lround(design.x() * m_scale)),
                             static_cast<int>(std::lround(design.y() * m_scale)));
}

QPointF DesignSpace::toWindow(const QPointF& design) const
{
    return QPointF(m_origin) + design * m_scale;
}

QRect DesignSpace::toWindow(const QRect& design) const
{
    // By the exclusive right and bottom edges.
    const QPoint tl = toWindow(design.topLeft());
    const QPoint br = toWindow(QPoint(design.x() + design.width(), design.y() + design.height()));
    return QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y()));
}

QPointF DesignSpace::toDesign(const QPointF& window) const
{
    return (window - QPointF(m_origin)) / m_scale;
}

QRect DesignSpace::CoverSource(const QSize& image, const QSize& target)
{
    if (image.isEmpty() || target.isEmpty())
        return QRect();
    // Compared as cross products, so that equal proportions take the whole image exactly.
    const qint64 iw = image.width(), ih = image.height(), tw = target.width(), th = target.height();
    if (iw * th > ih * tw) {
        // Wider than the target: the height is kept and the sides are cut.
        const int w = static_cast<int>((ih * tw + th / 2) / th);
        return QRect((image.width() - w) / 2, 0, w, image.height());
    }
    const int h = static_cast<int>((iw * th + tw / 2) / tw);
    return QRect(0, (image.height() - h) / 2, image.width(), h);
}
