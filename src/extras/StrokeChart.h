#pragma once
// The stroke-order chart of a character, drawn from the stroke font: one small SVG picture
// per step of the writing order, the strokes written so far dark, the newest one red, the
// rest faint.
#include <QByteArray>
#include <QList>

namespace StrokeChart {

// The entries of a stroke order string ("3,1,2"): stroke numbers from 1, at most count of
// them; an entry that is no number, or names a stroke beyond count, ends the list.
QList<int> ParseOrder(const QByteArray& strokeOrder, int count);

// One picture per step; empty when the character has no outline or no usable order.
// marked: 1-based positions whose picture gets a red frame (wrongly placed strokes).
QList<QByteArray> Steps(const QByteArray& hanzi, const QByteArray& strokeOrder, int size,
                        const QList<int>& marked = {});
// The whole character in one picture; empty when it has no outline.
QByteArray Whole(const QByteArray& hanzi, int size);
// Number of strokes (contours) of the character in the stroke font.
int StrokeCount(const QByteArray& hanzi);

} // namespace StrokeChart
