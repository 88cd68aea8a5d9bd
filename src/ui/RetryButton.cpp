#include "RetryButton.h"

#include <QPainter>
#include <QPainterPath>

RetryButton::RetryButton(QWidget* parent) : QAbstractButton(parent)
{
    setText(QStringLiteral("再试一次"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
    hide();
}

QColor RetryButton::Plate()
{
    return QColor(200, 40, 20);
}

QColor RetryButton::Ink()
{
    return QColor(255, 255, 255);
}

void RetryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drawn at its own size, and made larger with the window's scale.
    const QSizeF own = sizeHint();
    p.scale(width() / own.width(), height() / own.height());
    const QRectF r = QRectF(QPointF(0, 0), own).adjusted(2, 2, -2, -2);
    const int sink = isDown() ? 2 : 0;
    p.setPen(QPen(Ink(), 3));
    p.setBrush(isDown() ? Plate().darker(120) : Plate());
    p.drawRoundedRect(r.translated(0, sink), 20, 20);
    // A round arrow: start again.
    const QRectF ring(r.left() + 18, r.top() + 18 + sink, r.height() - 36, r.height() - 36);
    p.setPen(QPen(Ink(), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 60 * 16, 280 * 16);
    const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5, ring.top() + ring.height() * 0.067);
    QPainterPath head;
    head.moveTo(tip + QPointF(12, 0));
    head.lineTo(tip + QPointF(-6, -11));
    head.lineTo(tip + QPointF(-6, 11));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Ink());
    p.drawPath(head);
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(40);
    p.setFont(font);
    p.setPen(Ink());
    p.drawText(r.adjusted(ring.width() + 24, sink, -10, sink), Qt::AlignCenter | Qt::TextSingleLine, text());
}
