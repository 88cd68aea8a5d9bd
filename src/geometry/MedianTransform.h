#pragma once
// From the font units of a stroke median (y up from the baseline) to the pixels of the glyph
// outline read at a cell height (x from the character's origin, y down from the cell's top,
// as the outline reader places the contours), moved by an origin: the board's top-left
// corner plus the inset the glyph is drawn at.
#include "GlyphMetrics.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>

struct MedianTransform {
    double scale = 0;  // pixels per font unit
    double ascent = 0; // pixels from the cell's top to the baseline
    QPointF origin;    // where the cell's top-left corner lies

    // For the metrics the outline was read with and the font's cell in font units.
    static MedianTransform ForCell(const GlyphMetrics& metrics, int cellUnits, QPointF origin);

    QPointF Map(QPoint fontUnits) const;
    QPolygonF Map(const QPolygon& median) const;
    QList<QPolygonF> Map(const QList<QPolygon>& medians) const;
};
