#include "ButtonRing.h"

#include <QPainter>
#include <QRegion>

ButtonRing::ButtonRing(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ButtonRing::surround(const QRect& button, int gap, int thickness)
{
    m_button = button;
    m_thickness = thickness;
    const QRect outer = button.adjusted(-gap - thickness, -gap - thickness, gap + thickness, gap + thickness);
    setGeometry(outer);
    const QRect local(QPoint(0, 0), outer.size());
    setMask(QRegion(local) - QRegion(local.adjusted(thickness, thickness, -thickness, -thickness)));
    update();
}

void ButtonRing::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void ButtonRing::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_colour);
}
