#include "InkStroke.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Anti-aliasing reaches a pixel beyond the pen's edge.
constexpr double kEdgePx = 1;
constexpr double kMinStepPx = 1;

QPointF Mid(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

} // namespace

InkStroke::InkStroke(double width, QColor color) : m_width(width), m_color(color) {}

QRect InkStroke::Around(std::initializer_list<QPointF> points) const
{
    // By hand: Qt's rectangles take one of zero size for none at all.
    double left = points.begin()->x(), right = left, top = points.begin()->y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double m = m_width / 2 + kEdgePx;
    return QRectF(QPointF(left - m, top - m), QPointF(right + m, bottom + m)).toAlignedRect();
}

QRect InkStroke::Begin(QPointF p)
{
    const QRect old = Clear();
    m_samples.append(p);
    m_settled.moveTo(p);
    m_low = m_high = p;
    return old.united(Around({p}));
}

QRect InkStroke::Extend(QPointF p)
{
    if (m_samples.isEmpty())
        return QRect();
    const QPointF last = m_samples.last();
    if (std::hypot(p.x() - last.x(), p.y() - last.y()) < kMinStepPx)
        return QRect();
    m_samples.append(p);
    m_low = QPointF(std::min(m_low.x(), p.x()), std::min(m_low.y(), p.y()));
    m_high = QPointF(std::max(m_high.x(), p.x()), std::max(m_high.y(), p.y()));
    if (m_samples.size() == 2)
        return Around({last, p}); // the dot becomes a line
    // The old tail ran from the end of the settled line to the last sample; now a curve with
    // the last sample as its control point runs to the new midpoint, and a new tail to p.
    // All of it lies in the hull of these three points.
    const QPointF from = m_settled.currentPosition();
    m_settled.quadTo(last, Mid(last, p));
    return Around({from, last, p});
}

QRect InkStroke::Fade(int64_t nowMs)
{
    m_fading = true;
    m_fadeStart = nowMs;
    return Bounds();
}

QRect InkStroke::Clear()
{
    const QRect old = Bounds();
    m_samples.clear();
    m_settled = QPainterPath();
    m_fading = false;
    m_fadeStart = 0;
    return old;
}

double InkStroke::Opacity(int64_t nowMs) const
{
    if (!m_fading)
        return 1;
    return std::clamp(1.0 - double(nowMs - m_fadeStart) / kFadeMs, 0.0, 1.0);
}

QPainterPath InkStroke::Path() const
{
    QPainterPath path = m_settled;
    if (m_samples.size() >= 2)
        path.lineTo(m_samples.last());
    return path;
}

QRect InkStroke::Bounds() const
{
    if (m_samples.isEmpty())
        return QRect();
    return Around({m_low, m_high});
}

void InkStroke::Paint(QPainter& p, int64_t nowMs) const
{
    const double opacity = Opacity(nowMs);
    if (m_samples.isEmpty() || opacity <= 0)
        return;
    QColor c = m_color;
    c.setAlphaF(float(c.alphaF() * opacity));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m_samples.size() == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m_samples.first(), m_width / 2, m_width / 2);
    } else {
        p.setPen(QPen(c, m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Path());
    }
    p.restore();
}
