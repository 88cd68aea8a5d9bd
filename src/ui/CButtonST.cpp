#include "CButtonST.h"

#include <QPainter>

CButtonST::CButtonST(QWidget* parent) : QAbstractButton(parent) {}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, text());
}
