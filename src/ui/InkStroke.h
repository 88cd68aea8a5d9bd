#pragma once
// The child's ink on the board: pointer samples become one smooth line of constant width with
// round ends, drawn anti-aliased in a dark colour. Each new sample reports the rectangle it
// changed, so the window repaints only that; a refused line fades out over kFadeMs, timed by
// the caller's clock.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRect>

#include <cstdint>
#include <initializer_list>

class QPainter;

class InkStroke {
public:
    static constexpr double kWidthPx = 12; // at the board's 500-pixel glyph
    static constexpr int kFadeMs = 400;
    static QColor DefaultColor() { return QColor(34, 34, 44); }

    explicit InkStroke(double width = kWidthPx, QColor color = DefaultColor());

    // Starts a new line at p in place of any earlier one; returns what to repaint (the old
    // line and the new dot).
    QRect Begin(QPointF p);
    // Adds a pointer sample and returns the rectangle the line changed in. A sample less than
    // a pixel from the last one is not taken (empty rectangle), nor one without a line begun.
    QRect Extend(QPointF p);
    // The line starts to fade at nowMs; returns its rectangle.
    QRect Fade(int64_t nowMs);
    // Removes the line; returns its rectangle.
    QRect Clear();

    bool IsEmpty() const { return m_samples.isEmpty(); }
    bool IsFading() const { return m_fading; }
    // 1 until the fade, then evenly down to 0 at kFadeMs after it began.
    double Opacity(int64_t nowMs) const;
    bool IsFaded(int64_t nowMs) const { return m_fading && Opacity(nowMs) <= 0; }

    // The samples taken, in order: the drawn path to judge.
    const QPolygonF& Samples() const { return m_samples; }
    // The smoothed centre of the line: through the midpoints of the samples, each sample a
    // control point, ending at the last sample.
    QPainterPath Path() const;
    // Everything a painting of the line can touch.
    QRect Bounds() const;
    void Paint(QPainter& p, int64_t nowMs) const;

private:
    QRect Around(std::initializer_list<QPointF> points) const;

    double m_width;
    QColor m_color;
    QPolygonF m_samples;
    QPainterPath m_settled; // the smoothed line up to the midpoint of the last two samples
    QPointF m_low, m_high;  // the samples' smallest and largest x and y
    bool m_fading = false;
    int64_t m_fadeStart = 0;
};
