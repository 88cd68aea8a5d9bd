#pragma once
// Helpers of the window tests that play with the mouse.
#include "StrokePiece.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRegion>

#include <cstdint>

// A point well inside the piece's shape, in main-window pixels: the middle of a mask strip
// whose neighbourhood lies inside the shape too.
inline QPoint Inside(const StrokePiece& piece)
{
    const QRegion mask = piece.mask();
    QPoint best;
    int bestArea = -1;
    for (const QRect& r : mask) {
        const QPoint c = r.center();
        const bool deep = mask.contains(c + QPoint(3, 0)) && mask.contains(c - QPoint(3, 0))
            && mask.contains(c + QPoint(0, 3)) && mask.contains(c - QPoint(0, 3));
        const int area = (deep ? 1 << 20 : 0) + r.width() * r.height();
        if (area > bestArea) {
            bestArea = area;
            best = c;
        }
    }
    return piece.pos() + best;
}

// A stroke order string as piece numbers.
inline QList<uint32_t> StrokeNumbers(const QByteArray& order)
{
    QList<uint32_t> numbers;
    for (const QByteArray& e : order.split(','))
        if (!e.isEmpty())
            numbers << e.toUInt();
    return numbers;
}
