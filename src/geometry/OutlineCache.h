#pragma once
// Outlines stroked once and drawn again for the cost of a copy: each contour's outline (as
// ContourPainter::PaintOutline strokes it) is rendered into a coverage image the first time
// it is drawn with a pen, and later drawings in any colour tint and copy that image. A
// blinking hint then costs a copy per tick instead of a dashed stroke of its whole path.
#include "Contour.h"

#include <QColor>

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRegion>
#include <Qt>

#include <cstddef>
#include <vector>

class QPainter;

class OutlineCache {
public:
    // At most this many outlines are kept; the one drawn longest ago makes room.
    static constexpr std::size_t kCapacity = 64;

    // Draws the contour's outline moved by offset as ContourPainter::PaintOutline would.
    // A painter that scales or rotates, or a device of another pixel ratio, is drawn on
    // directly.
    void Paint(QPainter& p, const Contour& contour, QPoint offset, Qt::PenStyle style, int width,
               const QColor& color);

    // The device pixels that Paint sets for this outline on a painter that only moves by
    // whole pixels: a blink in another colour changes these and no others, so it need not
    // repaint (or send to the screen) the rest of the outline's bounding rectangle.
    // `solid` (when given) says whether Paint sets each of them to the colour itself, with
    // no partial cover: the outline is then that region filled with its colour.
    QRegion Pixels(const Contour& contour, QPoint offset, Qt::PenStyle style, int width, bool antialiased,
                   bool* solid = nullptr);

    // The blocks of a grid of side x side pixels (lined up on the device's origin) that hold
    // any pixel of `region`: a region of far fewer rectangles, for a little more area.
    static QRegion Blocks(const QRegion& region, int side);

    // Outlines stroked so far (kept), and how many were stroked in all.
    std::size_t Size() const { return m_entries.size(); }
    int Strokes() const { return m_strokes; }

private:
    struct Entry {
        QPainterPath path;
        size_t hash = 0;
        Qt::PenStyle style = Qt::SolidLine;
        int width = 1;
        bool antialiased = false;
        QPoint origin;    // the image's place on the device
        QImage coverage;  // the stroke in opaque black on transparent
        QImage tinted;    // the stroke in colour
        QRegion pixels;   // where coverage is not transparent, on the device (made on demand)
        bool hasPixels = false;
        bool solid = false; // every pixel of `pixels` fully covered
        QColor colour;
        bool hasTint = false;
        unsigned long lastUse = 0;
    };
    Entry& Find(const QPainterPath& path, Qt::PenStyle style, int width, bool antialiased);

    std::vector<Entry> m_entries;
    unsigned long m_uses = 0;
    int m_strokes = 0;
};
