#pragma once
// Drawn paths made from stroke centre lines, as a hand would give them: pointer samples a
// few pixels apart, moved, turned round, cut short or shaken; and the centre lines of a
// character on the board.
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPolygonF>

#include <cstdint>

namespace StrokePaths {

// The pointer samples of a hand following the line exactly, about stepPx apart.
QPolygonF Follow(const QPolygonF& line, double stepPx = 5);
QPolygonF Shifted(const QPolygonF& line, QPointF by);
QPolygonF Reversed(const QPolygonF& line);
// The first share of the line's length.
QPolygonF Shortened(const QPolygonF& line, double share);
// A shaky hand: the line followed with a slow sideways wobble of wobblePx, a quick tremor
// of up to tremorPx on every sample, and a start and end up to endPx off; the same seed
// gives the same path. The wobble and the end offsets shrink on strokes shorter than 120
// pixels, as a hand's do.
QPolygonF Shaken(const QPolygonF& line, uint32_t seed, double wobblePx = 8, double tremorPx = 3,
                 double endPx = 12);

// The centre lines of a character (GBK bytes) on the board at 500 pixels, element n - 1 for
// contour n, with the glyph's cell at origin. Empty when the assembled program directory
// has none for it.
QList<QPolygonF> BoardMedians(const QByteArray& gbk, QPointF origin = QPointF(10, 10));

// The character's writing order as contour numbers ("3,1,2"), as the build wrote it into the
// stroke-order database; empty when it has none.
QByteArray WritingOrder(const QByteArray& gbk);

} // namespace StrokePaths
