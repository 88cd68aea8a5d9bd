#include "OutlineCache.h"

#include "ContourPainter.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

size_t PathHash(const QPainterPath& path)
{
    size_t h = qHash(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        h = qHashMulti(h, int(e.type), e.x, e.y);
    }
    return h;
}

// Only a whole-pixel shift maps the image's pixels onto the device's one to one.
bool CopiesExactly(const QPainter& p)
{
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())
        && p.device() && p.device()->devicePixelRatioF() == 1.0;
}

// The set cells of a grid (`columns` a row) as a region of bands, each cell `side` pixels
// square and the grid's top-left corner at `origin`: rows with the same runs make one band.
QRegion FromCells(const std::vector<char>& set, int columns, int rows, int side, QPoint origin)
{
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> band, row; // runs [from, to) of the current band and row
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (const auto& [from, to] : band)
            rects.emplace_back(origin.x() + from * side, origin.y() + bandTop * side, (to - from) * side,
                               (bottom - bandTop) * side);
        band.clear();
    };
    for (int y = 0; y < rows; ++y) {
        row.clear();
        const char* line = set.data() + size_t(y) * size_t(columns);
        for (int x = 0; x < columns;) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < columns && line[x])
                ++x;
            row.emplace_back(from, x);
        }
        if (row != band) {
            closeBand(y);
            band = row;
            bandTop = y;
        }
    }
    closeBand(rows);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

// The pixels of an image whose alpha is not zero; `solid` says whether all are opaque.
QRegion Covered(const QImage& image, bool& solid)
{
    solid = true;
    std::vector<char> set(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            set[size_t(y) * size_t(image.width()) + size_t(x)] = alpha != 0;
            solid = solid && (alpha == 0 || alpha == 255);
        }
    }
    return FromCells(set, image.width(), image.height(), 1, QPoint());
}

int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

OutlineCache::Entry& OutlineCache::Find(const QPainterPath& path, Qt::PenStyle style, int width, bool antialiased)
{
    const size_t hash = PathHash(path);
    ++m_uses;
    for (Entry& e : m_entries)
        if (e.hash == hash && e.style == style && e.width == width && e.antialiased == antialiased && e.path == path) {
            e.lastUse = m_uses;
            return e;
        }
    if (m_entries.size() >= kCapacity)
        m_entries.erase(std::min_element(m_entries.begin(), m_entries.end(),
                                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
    Entry e;
    e.path = path;
    e.hash = hash;
    e.style = style;
    e.width = width;
    e.antialiased = antialiased;
    e.lastUse = m_uses;
    // The pen reaches half its width beyond the path, and antialiasing a pixel more.
    const int margin = width + 2;
    const QRect area = path.controlPointRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    e.origin = area.topLeft();
    e.coverage = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    e.coverage.fill(Qt::transparent);
    {
        QPainter q(&e.coverage);
        q.setRenderHint(QPainter::Antialiasing, antialiased);
        q.translate(-e.origin);
        q.setPen(ContourPainter::OutlinePen(style, width, Qt::black));
        q.setBrush(Qt::NoBrush);
        q.drawPath(path);
    }
    ++m_strokes;
    m_entries.push_back(std::move(e));
    return m_entries.back();
}

QRegion OutlineCache::Blocks(const QRegion& region, int side)
{
    if (region.isEmpty() || side <= 1)
        return region;
    const QRect bounds = region.boundingRect();
    const QPoint first(FloorDiv(bounds.left(), side), FloorDiv(bounds.top(), side));
    const int columns = FloorDiv(bounds.right(), side) - first.x() + 1;
    const int rows = FloorDiv(bounds.bottom(), side) - first.y() + 1;
    std::vector<char> set(size_t(columns) * size_t(rows));
    for (const QRect& r : region)
        for (int y = FloorDiv(r.top(), side); y <= FloorDiv(r.bottom(), side); ++y)
            for (int x = FloorDiv(r.left(), side); x <= FloorDiv(r.right(), side); ++x)
                set[size_t(y - first.y()) * size_t(columns) + size_t(x - first.x())] = 1;
    return FromCells(set, columns, rows, side, first * side);
}

QRegion OutlineCache::Pixels(const Contour& contour, QPoint offset, Qt::PenStyle style, int width, bool antialiased,
                             bool* solid)
{
    const QPainterPath path = ContourPainter::OutlinePath(contour, offset);
    if (solid)
        *solid = true;
    if (path.isEmpty())
        return QRegion();
    Entry& e = Find(path, style, width, antialiased);
    if (!e.hasPixels) {
        e.pixels = Covered(e.coverage, e.solid).translated(e.origin);
        e.hasPixels = true;
    }
    if (solid)
        *solid = e.solid;
    return e.pixels;
}

void OutlineCache::Paint(QPainter& p, const Contour& contour, QPoint offset, Qt::PenStyle style, int width,
                         const QColor& color)
{
    if (!CopiesExactly(p)) {
        ContourPainter::PaintOutline(p, contour, offset, style, width, color);
        return;
    }
    const QPainterPath path = ContourPainter::OutlinePath(contour, offset);
    if (path.isEmpty())
        return;
    Entry& e = Find(path, style, width, p.testRenderHint(QPainter::Antialiasing));
    if (!e.hasTint || e.colour != color) {
        // Tinted in place: a blinking hint would otherwise take and give back an image's
        // memory on every tick.
        if (e.tinted.size() != e.coverage.size())
            e.tinted = QImage(e.coverage.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter q(&e.tinted);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.drawImage(0, 0, e.coverage);
        q.setCompositionMode(QPainter::CompositionMode_SourceIn);
        q.fillRect(e.tinted.rect(), color);
        e.colour = color;
        e.hasTint = true;
    }
    p.drawImage(e.origin, e.tinted);
}
