#include "InkBoard.h"

#include "StrokePiece.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

InkBoard::InkBoard(QWidget* parent) : QWidget(parent)
{
    // Touches are taken as touches, so Qt makes no mouse clicks of them.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void InkBoard::Press(QPointF p)
{
    // One stroke at a time, whichever pointer began it.
    if (m_drawing || (canBegin && !canBegin()))
        return;
    m_inkNowMs = 0;
    m_drawing = true;
    SetMark(Mark::None);
    StrokePiece::RepaintNow(this, m_ink.Begin(p));
}

void InkBoard::Extend(QPointF p)
{
    if (!m_drawing)
        return;
    const QRect changed = m_ink.Extend(p);
    if (!changed.isEmpty())
        StrokePiece::RepaintNow(this, changed);
}

void InkBoard::Release(QPointF p)
{
    if (!m_drawing)
        return;
    Extend(p);
    m_drawing = false;
    // A copy: whoever takes the stroke may clear the ink at once.
    const QPolygonF samples = m_ink.Samples();
    emit strokeDrawn(samples);
}

void InkBoard::Clear()
{
    SetMark(Mark::None);
    m_drawing = false;
    m_touchId = -1;
    m_inkNowMs = 0;
    const QRect old = m_ink.Clear();
    if (!old.isEmpty())
        update(old);
}

void InkBoard::Fade(int elapsedMs)
{
    if (m_ink.IsEmpty())
        return;
    if (!m_ink.IsFading())
        m_ink.Fade(0);
    m_inkNowMs = elapsedMs;
    update(m_ink.Bounds().united(MarkBounds()));
}

namespace {

// The mark's size and its distance from the ink's end, at the board's 500-pixel glyph.
constexpr double kMarkPx = 13;
constexpr double kMarkGapPx = 24;

// The ink's last direction, as a unit vector (to the right for a dot).
QPointF EndDirection(const QPolygonF& samples)
{
    const qsizetype n = samples.size();
    for (qsizetype i = n - 2; i >= 0; --i) {
        const QPointF d = samples[n - 1] - samples[i];
        const double len = std::hypot(d.x(), d.y());
        if (len >= 8 || (i == 0 && len > 0))
            return d / len;
    }
    return QPointF(1, 0);
}

} // namespace

void InkBoard::SetMark(Mark mark)
{
    const QRect before = MarkBounds();
    m_mark = m_ink.IsEmpty() ? Mark::None : mark;
    const QRect changed = before.united(MarkBounds());
    if (!changed.isEmpty())
        update(changed);
}

QRect InkBoard::MarkBounds() const
{
    if (m_mark == Mark::None || m_ink.IsEmpty())
        return QRect();
    // The mark sits beyond the ink's end; its arrowhead and pen reach a little further.
    const QPointF centre = m_ink.Samples().last() + EndDirection(m_ink.Samples()) * kMarkGapPx;
    const double reach = kMarkPx + 6;
    return QRectF(centre - QPointF(reach, reach), centre + QPointF(reach, reach)).toAlignedRect();
}

void InkBoard::PaintMark(QPainter& p) const
{
    if (m_mark == Mark::None || m_ink.IsEmpty())
        return;
    const QPointF dir = EndDirection(m_ink.Samples());
    const QPointF side(-dir.y(), dir.x());
    const QPointF centre = m_ink.Samples().last() + dir * kMarkGapPx;
    QColor colour(230, 30, 30);
    colour.setAlphaF(float(std::clamp(m_ink.Opacity(m_inkNowMs), 0.0, 1.0)));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (m_mark) {
    case Mark::WrongDirection: {
        // Three quarters of a circle with an arrowhead: go the other way round.
        const QRectF circle(centre - QPointF(kMarkPx, kMarkPx), centre + QPointF(kMarkPx, kMarkPx));
        p.drawArc(circle, 90 * 16, 270 * 16);
        const QPointF tip = centre + QPointF(0, -kMarkPx);
        p.drawLine(tip, tip + QPointF(-6, -5));
        p.drawLine(tip, tip + QPointF(-6, 5));
        break;
    }
    case Mark::WrongStroke:
        p.drawLine(centre - (dir + side) * (kMarkPx * M_SQRT1_2), centre + (dir + side) * (kMarkPx * M_SQRT1_2));
        p.drawLine(centre - (dir - side) * (kMarkPx * M_SQRT1_2), centre + (dir - side) * (kMarkPx * M_SQRT1_2));
        break;
    case Mark::TooShort:
        // Dots on along the way the stroke went: it goes further.
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(centre + dir * (i * kMarkPx), 4.0, 4.0);
        break;
    case Mark::None:
        break;
    }
    p.restore();
}

QRect InkBoard::LineBounds() const
{
    if (m_line.isEmpty())
        return QRect();
    const double m = InkStroke::kWidthPx / 2 + 1;
    return m_line.boundingRect().adjusted(-m, -m, m, m).toAlignedRect();
}

void InkBoard::ShowLine(const QPolygonF& line)
{
    const QRect before = LineBounds();
    m_line = line;
    const QRect changed = before.united(LineBounds());
    if (!changed.isEmpty())
        update(changed);
}

bool InkBoard::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) {
            if (m_touchId < 0) {
                if (point.state() == QEventPoint::Pressed) {
                    Press(point.position());
                    if (m_drawing)
                        m_touchId = point.id();
                }
            } else if (point.id() == m_touchId) {
                if (point.state() == QEventPoint::Released) {
                    m_touchId = -1;
                    Release(point.position());
                } else if (point.state() == QEventPoint::Updated) {
                    Extend(point.position());
                }
            }
        }
        event->accept();
        return true;
    case QEvent::TouchCancel:
        // The system took the touch away: the stroke was not finished.
        if (m_touchId >= 0)
            Clear();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void InkBoard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press(event->position());
}

void InkBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Extend(event->position());
}

void InkBoard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Release(event->position());
}

void InkBoard::tabletEvent(QTabletEvent* event)
{
    // Taken, so that Qt makes no mouse events of the pen.
    event->accept();
    switch (event->type()) {
    case QEvent::TabletPress:
        Press(event->position());
        break;
    case QEvent::TabletMove:
        if (event->buttons() != Qt::NoButton)
            Extend(event->position());
        break;
    case QEvent::TabletRelease:
        Release(event->position());
        break;
    default:
        break;
    }
}

void InkBoard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_ink.Paint(p, m_inkNowMs);
    PaintMark(p);
    if (m_line.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(InkStroke::DefaultColor(), InkStroke::kWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (m_line.size() == 1)
        p.drawPoint(m_line.first());
    else
        p.drawPolyline(m_line);
}
