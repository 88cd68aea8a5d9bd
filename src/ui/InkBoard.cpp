#include "InkBoard.h"

#include "StrokePiece.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTouchEvent>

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
    update(m_ink.Bounds());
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
    if (m_line.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(InkStroke::DefaultColor(), InkStroke::kWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (m_line.size() == 1)
        p.drawPoint(m_line.first());
    else
        p.drawPolyline(m_line);
}
