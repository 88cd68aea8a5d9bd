#include "SpeakerButton.h"

#include <QPainter>
#include <QPolygonF>

SpeakerButton::SpeakerButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("再听一遍"));
    resize(sizeHint());
}

QColor SpeakerButton::Plate()
{
    return QColor(255, 255, 255);
}

QColor SpeakerButton::Ink()
{
    return QColor(20, 40, 110);
}

void SpeakerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(Ink(), 2));
    p.setBrush(isDown() ? Plate().darker(115) : Plate());
    p.drawEllipse(r);
    // The speaker: a box and its cone, then two waves.
    const double s = r.width() / 36.0;
    const QPointF o = r.topLeft();
    const QPolygonF cone({o + QPointF(8 * s, 14 * s), o + QPointF(13 * s, 14 * s), o + QPointF(20 * s, 8 * s),
                          o + QPointF(20 * s, 28 * s), o + QPointF(13 * s, 22 * s), o + QPointF(8 * s, 22 * s)});
    p.setPen(Qt::NoPen);
    p.setBrush(Ink());
    p.drawPolygon(cone);
    p.setPen(QPen(Ink(), 2.2 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(o + QPointF(16 * s, 12 * s), QSizeF(8 * s, 12 * s)), -50 * 16, 100 * 16);
    p.drawArc(QRectF(o + QPointF(16 * s, 7 * s), QSizeF(14 * s, 22 * s)), -50 * 16, 100 * 16);
}
