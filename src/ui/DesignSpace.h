#pragma once
// The main window is designed for a 1024 x 768 screen. On any other window it is shown
// through one scale s = min(W / 1024, H / 768), centred, so it looks the same everywhere:
// every position and every fixed size of the design goes through this one place. At
// 1024 x 768, s is 1 and nothing moves. Free of widgets: drawing code and tests use it
// alike.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

class DesignSpace {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // The design itself (s = 1, no offset).
    DesignSpace() = default;
    // The design shown on a window of this size.
    explicit DesignSpace(const QSize& window);

    double scale() const { return m_scale; }
    // Where the design's (0, 0) lies in the window.
    QPoint origin() const { return m_origin; }
    // The window's own size.
    QSize window() const { return m_window; }

    // A length of the design in window pixels (rounded; a positive length stays at least 1).
    int length(int design) const;
    double lengthF(double design) const { return design * m_scale; }
    // A point and a rectangle of the design in window pixels. A rectangle's edges are
    // mapped one by one, so rectangles that touch in the design touch in the window.
    QPoint toWindow(const QPoint& design) const;
    QPointF toWindow(const QPointF& design) const;
    QRect toWindow(const QRect& design) const;
    // A window point in the design.
    QPointF toDesign(const QPointF& window) const;
    // The part of an image of size `image` that, scaled without distortion, just covers a
    // target of size `target`: the image's middle, cut on the sides that overflow.
    static QRect CoverSource(const QSize& image, const QSize& target);

    // The whole design in the window.
    QRect designRect() const { return toWindow(QRect(0, 0, kWidth, kHeight)); }

private:
    double m_scale = 1.0;
    QPoint m_origin;
    QSize m_window{kWidth, kHeight};
};
