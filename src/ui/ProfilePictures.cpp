#include "ProfilePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ProfilePictures {

namespace {

constexpr int kCount = 8;

// Every picture is drawn in a 100 x 100 square.
void Sun(QPainter& p)
{
    p.setPen(QPen(QColor(255, 170, 0), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(QPointF(50 + 30 * std::cos(a), 50 + 30 * std::sin(a)),
                   QPointF(50 + 46 * std::cos(a), 50 + 46 * std::sin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(50, 50), 24, 24);
}

void Moon(QPainter& p)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(50, 50), 40, 40);
    QPainterPath bite;
    bite.addEllipse(QPointF(68, 38), 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 110, 230));
    p.drawPath(disc.subtracted(bite));
}

void Star(QPainter& p)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 20 : 46;
        star << QPointF(50 + r * std::cos(a), 54 + r * std::sin(a));
    }
    p.setPen(QPen(QColor(200, 120, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 220, 40));
    p.drawPolygon(star);
}

void Flower(QPainter& p)
{
    p.setPen(QPen(QColor(40, 150, 40), 6));
    p.drawLine(QPointF(50, 60), QPointF(50, 98));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 80, 150));
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        p.drawEllipse(QPointF(50 + 20 * std::cos(a), 40 + 20 * std::sin(a)), 15, 15);
    }
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(50, 40), 12, 12);
}

void Fish(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 40));
    p.drawEllipse(QRectF(8, 28, 66, 44));
    p.drawPolygon(QPolygonF({QPointF(66, 50), QPointF(96, 26), QPointF(96, 74)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(28, 44), 7, 7);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(27, 44), 3.5, 3.5);
}

void Tree(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 85, 40));
    p.drawRect(QRectF(43, 60, 14, 36));
    p.setBrush(QColor(40, 160, 60));
    p.drawEllipse(QPointF(50, 38), 34, 32);
}

void Heart(QPainter& p)
{
    QPainterPath heart;
    heart.moveTo(50, 90);
    heart.cubicTo(10, 62, 2, 36, 18, 20);
    heart.cubicTo(32, 8, 46, 16, 50, 30);
    heart.cubicTo(54, 16, 68, 8, 82, 20);
    heart.cubicTo(98, 36, 90, 62, 50, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 50));
    p.drawPath(heart);
}

void House(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    p.drawPolygon(QPolygonF({QPointF(50, 8), QPointF(94, 46), QPointF(6, 46)}));
    p.setBrush(QColor(240, 220, 170));
    p.drawRect(QRectF(16, 46, 68, 46));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(42, 62, 16, 30));
}

QPixmap Draw(int side, void (*paint)(QPainter&))
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 100.0, side / 100.0);
    paint(p);
    return pm;
}

} // namespace

QPixmap Picture(int n, int side)
{
    static void (*const kPictures[kCount])(QPainter&) = {Sun, Moon, Star, Flower, Fish, Tree, Heart, House};
    return Draw(side, kPictures[n >= 0 && n < kCount ? n : 0]);
}

QPixmap Padlock(int side)
{
    return Draw(side, [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(90, 90, 90), 12));
        p.drawArc(QRectF(26, 8, 48, 56), 0, 180 * 16);
        p.drawLine(QPointF(26, 36), QPointF(26, 46));
        p.drawLine(QPointF(74, 36), QPointF(74, 46));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 170, 20));
        p.drawRoundedRect(QRectF(12, 44, 76, 52), 8, 8);
        p.setBrush(QColor(90, 60, 10));
        p.drawEllipse(QPointF(50, 64), 7, 7);
        p.drawRect(QRectF(47, 66, 6, 16));
    });
}

} // namespace ProfilePictures
