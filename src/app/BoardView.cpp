#include "BoardView.h"

#include "AnimatedCursor.h"
#include "ClearColours.h"
#include "ContourPainter.h"
#include "InkBoard.h"
#include "MedianTransform.h"
#include "OutlineSource.h"
#include "PieceHit.h"
#include "PlayRules.h"
#include "RectEdges.h"
#include "ScreenLayout.h"
#include "StrokeMedians.h"
#include "StrokePiece.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr QColor kSampleOutline(255, 0, 255);
constexpr QColor kGridSquare(100, 100, 100);
constexpr QColor kGridLines(0, 0, 0);
constexpr QColor kUnderlayOutline(255, 0, 255);
constexpr QColor kFaintUnderlay(40, 40, 60);
constexpr double kFaintUnderlayOpacity = 0.16;
// The outlines' sizes in pixels, and the gaps between the pieces in the tray.
constexpr int32_t kTraySize = 180;
constexpr int32_t kBoardSize = 500;
constexpr int32_t kPieceGap = 10;
constexpr int32_t kRowGap = 10;
// A press this near a piece's edge picks it; a press that moves this far carries it.
constexpr int kPickReach = 12;
constexpr int kDragStart = 10;
// The tray outline is never cut smaller than this to make a character's pieces fit.
constexpr int32_t kSmallestTraySize = 40;

// A tick repaints the blocks of this side that hold any of the hint's pixels: far fewer
// rectangles than the pixels alone make, each of which costs a request to the window system.
constexpr int kTickBlock = 4;
// Where contours whose points lie within `bounds` are drawn with the given offset, with
// room for the pen.
QRect DrawnBounds(const QRect& bounds, int dx, int dy, int pen)
{
    return bounds.translated(dx, dy).adjusted(-pen, -pen, pen, pen);
}

} // namespace

BoardView::BoardView(QWidget& host) : m_host(host) {}

BoardView::~BoardView()
{
    freeCharacter();
}

// ---- Layout --------------------------------------------------------------------------------

void BoardView::setAreas(const QRect& sample, const QRect& tray, const QRect& board, int32_t webLeft,
                         const DesignSpace& design)
{
    m_design = design;
    m_sample = sample;
    m_tray = tray;
    m_board = board;
    m_webLeft = webLeft;
    if (m_ink)
        m_ink->setGeometry(m_board);
}

Play::Areas BoardView::playAreas() const
{
    Play::Areas a;
    a.board = m_board;
    a.tray = m_tray;
    a.sample = m_sample;
    a.webLeft = m_webLeft;
    a.boardOffset = m_design.length(Play::kBoardOffset);
    if (m_traySize > 0)
        a.boardToTray = static_cast<double>(m_boardSize) / m_traySize;
    return a;
}

// ---- The character -------------------------------------------------------------------------

GlyphOutline BoardView::extractOutline(const QByteArray& hanzi, int32_t size, int which)
{
    OutlineSource& source = OutlineSource::Shared();
    GlyphMetrics metrics;
    if (!source.Metrics(size, metrics))
        metrics = GlyphMetrics{};
    m_metrics[which] = metrics;
    // No character (a lesson without one, an unusable textbook): nothing to ask for.
    if (hanzi.isEmpty() || !hanzi[0])
        return {};

    const auto* bytes = reinterpret_cast<const unsigned char*>(hanzi.constData());
    const uint16_t code = static_cast<uint16_t>(bytes[0] << 8 | (hanzi.size() > 1 ? bytes[1] : 0));
    long error = 0;
    GlyphOutline outline = source.Outline(code, size, error);
    if (outline.empty())
        emit outlineFailed(error);
    return outline;
}

const Contour* BoardView::contourAt(const GlyphOutline& outline, uint32_t n)
{
    return n >= 1 && n <= outline.size() ? &outline[n - 1] : nullptr;
}

bool BoardView::trayHolds(const std::vector<QRect>& homes) const
{
    for (const QRect& h : homes)
        if (RightEdge(h) > RightEdge(m_tray) || BottomEdge(h) > BottomEdge(m_tray))
            return false;
    return true;
}

void BoardView::measureOutlines()
{
    const uint32_t n = m_strokeCount;
    m_trayBounds.assign(n, QRect());
    m_boardBounds.assign(n, QRect());
    m_smallBounds = m_largeBounds = QRect();
    for (uint32_t i = 0; i < n; ++i) {
        const QRect b = m_smallOutline[i].bounds();
        const QRect l = m_largeOutline[i].bounds();
        m_trayBounds[i] = b;
        m_boardBounds[i] = l;
        // Every point, the largest ones included.
        m_smallBounds |= b.adjusted(0, 0, 1, 1);
        m_largeBounds |= l.adjusted(0, 0, 1, 1);
    }
    m_homes = Play::LayOutTray(m_tray, m_trayBounds, m_design.length(kPieceGap), m_design.length(kRowGap),
                               m_design.length(Play::kTrayTopMargin));
}

void BoardView::loadCharacter(const QByteArray& hanzi, std::time_t now)
{
    freeCharacter();
    // The outlines at the design's sizes on this window, each hinted for its own size.
    m_traySize = m_design.length(kTraySize);
    m_boardSize = m_design.length(kBoardSize);
    m_smallOutline = extractOutline(hanzi, m_traySize, 0);
    m_largeOutline = extractOutline(hanzi, m_boardSize, 1);
    m_hintKey = HintKey(); // its contours may lie where the last ones did
    // A piece needs its contour in both outlines: never more pieces than either holds.
    m_strokeCount = static_cast<uint32_t>(std::min(m_smallOutline.size(), m_largeOutline.size()));
    measureOutlines();
    // Pieces that do not all fit in the tray at their size are cut smaller until they do:
    // no piece lies outside the tray or off the screen.
    const uint32_t count = m_strokeCount;
    while (count > 0 && !trayHolds(m_homes) && m_traySize > kSmallestTraySize) {
        m_traySize = std::max(kSmallestTraySize, m_traySize * 9 / 10);
        m_smallOutline = extractOutline(hanzi, m_traySize, 0);
        m_strokeCount = static_cast<uint32_t>(std::min({size_t(count), m_smallOutline.size(), m_largeOutline.size()}));
        measureOutlines();
    }

    const uint32_t n = m_strokeCount;
    m_colours.assign(n, QColor());
    m_created = QRegion();
    if (m_clearColours) {
        const QList<QColor> behind = m_behind ? m_behind() : QList<QColor>{};
        const std::vector<QColor> clear = ClearColours::PieceColours(now, n, behind);
        for (uint32_t i = 0; i < n; ++i)
            m_colours[i] = QColor(clear[i].red(), clear[i].green(), clear[i].blue());
        m_steadyHint = ClearColours::HintColour(behind, {QColor(255, 0, 255)});
    }
    m_pieces.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<StrokePiece>();
        p->m_nNumber = static_cast<int32_t>(i + 1);
        p->m_pContour = &m_smallOutline[i];
        p->m_crColor = m_colours[i] = m_clearColours ? m_colours[i] : Play::PieceColor(now, i);
        p->m_rcBounds = m_trayBounds[i];
        p->m_rcHome = m_homes[i];
        p->m_hCursor = m_pieceCursor;
        if (m_pieceCursor)
            m_pieceCursor->Attach(p.get());
        else
            p->setCursor(Qt::PointingHandCursor);
        connect(p.get(), &StrokePiece::clicked, this,
                [this](int number, const QPoint& at) { pieceClicked(static_cast<uint32_t>(number), at); });
        p->Create(Play::kFirstPieceId + static_cast<int>(i), &m_host);
        m_created |= p->geometry();
        m_pieces.push_back(std::move(p));
    }
    keepInkOnTop();
}

std::vector<Play::PieceGeometry> BoardView::pieceGeometry(const QList<QPolygonF>& medians) const
{
    std::vector<Play::PieceGeometry> geometry(m_strokeCount);
    for (uint32_t i = 0; i < m_strokeCount; ++i) {
        geometry[i].trayBounds = m_trayBounds[i];
        geometry[i].boardBounds = m_boardBounds[i];
        geometry[i].home = m_homes[i];
        geometry[i].colour = m_colours[i];
        geometry[i].median = medians.value(static_cast<qsizetype>(i));
    }
    return geometry;
}

void BoardView::showLoadedPieces()
{
    // In writing mode the engine has hidden them; one synchronous paint of their places
    // costs one pass over the window instead of one per piece.
    StrokePiece::RepaintNow(&m_host, m_created);
}

void BoardView::freeCharacter()
{
    m_pieces.clear();
    m_strokeCount = 0;
    m_colours.clear();
    m_smallOutline.clear();
    m_largeOutline.clear();
    m_smallBounds = m_largeBounds = QRect();
    m_hintContour = 0;
    m_hintKey = HintKey();
}

StrokePiece* BoardView::piece(uint32_t number) const
{
    if (number == 0 || number > m_strokeCount || number > m_pieces.size())
        return nullptr;
    return m_pieces[number - 1].get();
}

QColor BoardView::pieceColour(uint32_t n) const
{
    return n >= 1 && n <= m_colours.size() ? m_colours[n - 1] : QColor();
}

QRect BoardView::boardPlace(uint32_t n) const
{
    if (n == 0 || n > m_strokeCount || n > m_boardBounds.size())
        return QRect();
    return Play::BoardPlace(m_board, m_boardBounds[n - 1], m_design.length(Play::kBoardOffset));
}

// ---- Painting ------------------------------------------------------------------------------

void BoardView::paint(QPainter& dc, const QRegion& dirty, const Looks& looks) const
{
    // A part that lies wholly outside what is being repainted is skipped: it would draw
    // nothing there. A piece's paint then costs the background and the piece alone.
    const int pen = m_design.length(3);
    if (looks.sample
        && dirty.intersects(DrawnBounds(m_smallBounds, m_sample.left() + m_design.length(30), m_sample.top() + m_design.length(10), pen)))
        paintSample(dc);
    if (looks.grid && dirty.intersects(gridSquare().adjusted(-pen, -pen, pen, pen)))
        paintGrid(dc);
    if ((looks.underlay || writing())
        && dirty.intersects(DrawnBounds(m_largeBounds, m_board.left() + underlayOffset(), m_board.top() + underlayOffset(), pen)))
        paintUnderlay(dc);
    // Whatever lies under the hint may have changed.
    if (!m_under.isNull() && dirty.intersects(m_underArea))
        m_under = QImage();
    if (!m_captureArea.isEmpty())
        captureUnder(dc, dirty);
    // The hint over the underlay glyph, where it shows.
    const QRect hint = hintBounds();
    if (!hint.isEmpty() && dirty.intersects(hint))
        paintHint(dc);
}

QImage* BoardView::windowPixels() const
{
    // A window's own 32-bit pixels, one to one, from its top-left corner.
    QBackingStore* store = m_host.isWindow() ? m_host.backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* pixels = static_cast<QImage*>(device);
    if (pixels->devicePixelRatio() != 1.0
        || (pixels->format() != QImage::Format_RGB32 && pixels->format() != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    return pixels;
}

void BoardView::captureUnder(const QPainter& dc, const QRegion& dirty) const
{
    const QRegion area = m_captureArea;
    m_captureArea = QRegion();
    // Only a paint of the window itself over the whole place, one to one on its pixels, has
    // drawn there what the copy is to hold.
    if (dc.device() != &m_host || dc.deviceTransform().type() != QTransform::TxNone || !(area - dirty).isEmpty())
        return;
    const QImage* drawn = windowPixels();
    const QRect bounds = area.boundingRect();
    if (!drawn || !drawn->rect().contains(bounds))
        return;
    m_under = drawn->copy(bounds);
    m_underArea = area;
}

bool BoardView::writeHintTick(const QRegion& dirty)
{
    const QRegion& area = m_tickArea;
    if (area.isEmpty() || m_under.isNull() || !(dirty ^ area).isEmpty() || !(area - m_underArea).isEmpty())
        return false;
    QColor colour;
    bool solid = true;
    const QRegion hint = hintShown(&colour) ? hintPixels(&solid) : QRegion();
    QImage* pixels = windowPixels();
    if (!pixels || !pixels->isDetached() || pixels->format() != m_under.format() || !solid
        || (!hint.isEmpty() && colour.alpha() != 255) || !pixels->rect().contains(area.boundingRect())
        || (!hint.isEmpty() && !pixels->rect().contains(hint.boundingRect()))) // cut at the window's edge
        return false;
    // Many short runs of pixels: restored from the copy and set to the hint's colour
    // straight in the window's pixels, which costs less than a painter's clipped blend of
    // each (and never hands them to its threads).
    const QPoint under = m_underArea.boundingRect().topLeft();
    uchar* const to = pixels->bits();
    const qsizetype toLine = pixels->bytesPerLine();
    const uchar* const from = m_under.constBits();
    const qsizetype fromLine = m_under.bytesPerLine();
    const auto at = [&](int x, int y) { return reinterpret_cast<QRgb*>(to + y * toLine) + x; };
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(at(r.left(), y),
                        reinterpret_cast<const QRgb*>(from + (y - under.y()) * fromLine) + (r.left() - under.x()),
                        sizeof(QRgb) * size_t(r.width()));
    const QRgb rgb = colour.rgba();
    for (const QRect& r : hint)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(at(r.left(), y), r.width(), rgb);
    m_tickArea = QRegion();
    return true;
}

bool BoardView::paintHintTick(QPainter& dc, const QRegion& dirty)
{
    const QRegion area = m_tickArea;
    m_tickArea = QRegion();
    if (area.isEmpty() || dirty.isEmpty() || !(dirty - area).isEmpty())
        return false;
    if (m_under.isNull() || !(area - m_underArea).isEmpty()) {
        m_captureArea = area; // this paint, in full, leaves the copy for the next ticks
        return false;
    }
    // The painter is clipped to what is repainted: only that part of the copy is drawn.
    dc.drawImage(m_underArea.boundingRect().topLeft(), m_under);
    paintHint(dc);
    return true;
}

void BoardView::paintSample(QPainter& dc) const
{
    const QPoint at = m_sample.topLeft() + QPoint(m_design.length(30), m_design.length(10));
    for (uint32_t i = 0; i < m_strokeCount && i < m_smallOutline.size(); ++i) {
        ContourPainter::PaintOutline(dc, m_smallOutline[i], at, Qt::SolidLine, m_design.length(1), kSampleOutline);
        if (i < m_colours.size())
            ContourPainter::PaintFill(dc, m_smallOutline[i], at, m_colours[i]);
    }
}

void BoardView::paintGrid(QPainter& dc) const
{
    const QRect grid = gridSquare();
    const int x0 = grid.left(), y0 = grid.top();
    const int x1 = x0 + grid.width(), y1 = y0 + grid.height();
    const int h = grid.width() / 2;

    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(ContourPainter::OutlinePen(Qt::SolidLine, m_design.length(2), kGridSquare));
    const QPoint square[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    dc.drawPolyline(square, 5);
    dc.setPen(ContourPainter::OutlinePen(Qt::DotLine, m_design.length(1), kGridLines));
    dc.drawLine(x0, y0, x1, y1);
    dc.drawLine(x1, y0, x0, y1);
    dc.drawLine(x0, y0 + h, x1, y0 + h);
    dc.drawLine(x0 + h, y0, x0 + h, y1);
    dc.restore();
}

void BoardView::paintUnderlay(QPainter& dc) const
{
    // Writing mode shows the glyph as a faint shadow to write over, whatever its switch says.
    const bool faint = writing();
    dc.save();
    if (faint)
        dc.setOpacity(kFaintUnderlayOpacity);
    const QPoint at = underlayOrigin();
    for (uint32_t i = 0; i < m_strokeCount && i < m_largeOutline.size(); ++i) {
        if (faint)
            ContourPainter::PaintFill(dc, m_largeOutline[i], at, kFaintUnderlay);
        else
            m_outlines.Paint(dc, m_largeOutline[i], at, Qt::DotLine, m_design.length(1), kUnderlayOutline);
    }
    dc.restore();
}

int BoardView::underlayOffset() const
{
    return m_design.length(Play::kUnderlayOffset);
}

QPoint BoardView::underlayOrigin() const
{
    return m_board.topLeft() + QPoint(underlayOffset(), underlayOffset());
}

QRect BoardView::gridSquare() const
{
    // Its side is the board font's widest character and the underlay's inset on each side.
    const int S = m_metrics[1].maxWidth;
    const int inset = underlayOffset();
    return QRect(m_board.left() + inset, m_board.top() + inset, S + inset, S + inset);
}

// ---- The hint ------------------------------------------------------------------------------

bool BoardView::writing() const
{
    return m_engine && m_engine->IsOn(Play::Switch::Writing);
}

int BoardView::hintPenWidth() const
{
    return m_design.length(writing() ? 3 : m_clearColours ? ClearColours::kHintWidth : 1);
}

void BoardView::setClearColours(bool on, std::function<QList<QColor>()> behind)
{
    m_clearColours = on;
    m_behind = std::move(behind);
}

QRect BoardView::hintBounds() const
{
    const Contour* contour = boardContour(m_hintContour);
    return contour ? ContourPainter::PaintBounds(*contour, underlayOrigin(), hintPenWidth()) : QRect();
}

QRegion BoardView::hintPixels(bool* solid) const
{
    const Contour* contour = boardContour(m_hintContour);
    if (!contour)
        return QRegion();
    // Asked twice a tick: the last answer is kept while the outline and its pen stay.
    const HintKey key{contour, underlayOrigin(), hintPenStyle(), hintPenWidth()};
    if (!(key == m_hintKey)) {
        m_hintKey = key;
        m_hintPixels = m_outlines.Pixels(*contour, key.origin, key.style, key.width, false, &m_hintSolid);
        m_hintBlocks = OutlineCache::Blocks(m_hintPixels, kTickBlock);
    }
    if (solid)
        *solid = m_hintSolid;
    return m_hintPixels;
}

QRegion BoardView::hintBlocks() const
{
    return hintPixels().isEmpty() ? QRegion() : m_hintBlocks;
}

Qt::PenStyle BoardView::hintPenStyle() const
{
    return writing() ? Qt::SolidLine : Qt::DashDotLine;
}

bool BoardView::hintShown(QColor* colour) const
{
    if (!m_hintContour)
        return false;
    // Writing mode marks the stroke more strongly: the child has to find it on a faint glyph.
    const bool steady = m_clearColours && !writing();
    if (steady && ((m_hintTicks - 1) / 5) % 2 == 1)
        return false; // the dark half of its blink
    if (colour)
        *colour = steady ? m_steadyHint : m_hintColour;
    return true;
}

void BoardView::paintHint(QPainter& dc) const
{
    const Contour* contour = boardContour(m_hintContour);
    QColor colour;
    if (!contour || !hintShown(&colour))
        return;
    // On the underlay glyph's place, so it lies exactly on that stroke of it; with a pen
    // of whole pixels, which are what a tick repaints.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    m_outlines.Paint(dc, *contour, underlayOrigin(), hintPenStyle(), hintPenWidth(), colour);
    dc.restore();
}

void BoardView::SetHintTimer(bool running)
{
    emit hintTimerRequested(running);
    m_hintTicks = 0;
    // The last outline stays on the screen until that part is painted again.
    if (!running)
        m_hintContour = 0;
}

void BoardView::ShowHint(uint32_t contour, const QColor& colour)
{
    // Only the blocks around the hint's own pixels are painted again: a tick costs the same
    // however long the hints have been running, and far less than its bounding rectangle.
    const QRegion before = hintBlocks();
    QColor wasColour;
    const bool wasShown = hintShown(&wasColour);
    const uint32_t wasContour = m_hintContour;
    m_hintContour = contour;
    m_hintColour = colour;
    ++m_hintTicks;
    const QRegion after = hintBlocks();
    QColor nowColour;
    const bool nowShown = hintShown(&nowColour);
    // A steady hint within its half second looks as it did: nothing to paint.
    if (contour == wasContour && wasShown == nowShown && (!nowShown || wasColour == nowColour))
        return;
    if (before.isEmpty() && after.isEmpty())
        return;
    m_tickArea = (before | after) & m_host.rect();
    // Painted and sent at once, within this wake-up: a posted update would wake the event
    // loop once more to reach it.
    m_host.repaint(m_tickArea);
}

// ---- Pieces --------------------------------------------------------------------------------

void BoardView::repaintMovedPiece(const QRect& before, const QRect& after)
{
    // One synchronous paint of what the move changed draws the window there and every
    // piece in it, lowest first, before the caller goes on.
    StrokePiece::RepaintNow(&m_host, QRegion(before) | QRegion(after));
}

void BoardView::ShowPiece(uint32_t n, const QRect& window, bool boardShape)
{
    StrokePiece* p = piece(n);
    const Contour* contour = boardShape ? boardContour(n) : trayContour(n);
    if (!p || !contour)
        return;
    const QRect before = p->WindowRect();
    p->m_pContour = contour;
    p->m_rcBounds = contour->bounds();
    p->setGeometry(window);
    p->SetContourRegion();
    p->show(); // a stroke written in writing mode
    // A piece that changed its size came to the front; the child's ink stays above them all.
    if (writing())
        keepInkOnTop();
    repaintMovedPiece(before, p->WindowRect());
}

void BoardView::FillPiece(uint32_t n, const QColor& colour)
{
    if (StrokePiece* p = piece(n))
        p->SetFill(colour);
}

void BoardView::HidePiece(uint32_t n)
{
    if (StrokePiece* p = piece(n))
        p->hide();
}

void BoardView::SwitchChanged(Play::Switch which, bool on)
{
    if (which == Play::Switch::Writing)
        showWritingMode(on);
    emit switchChanged(which, on);
}

// ---- Input ---------------------------------------------------------------------------------

int BoardView::pieceClicked(uint32_t number, const QPoint& point)
{
    return m_engine ? m_engine->Pick(number, point) : -1;
}

void BoardView::pointerMoved(const QPoint& point)
{
    if (m_engine)
        m_engine->Move(point);
}

uint32_t BoardView::pieceNear(const QPoint& at, const QWidget* under) const
{
    if (const auto* p = qobject_cast<const StrokePiece*>(under))
        return p->isVisible() ? static_cast<uint32_t>(p->m_nNumber) : 0;
    if (under && under != &m_host && under != m_ink)
        return 0;
    std::vector<QPolygon> shapes;
    std::vector<uint32_t> numbers;
    for (uint32_t n = 1; n <= m_strokeCount; ++n) {
        const StrokePiece* p = piece(n);
        if (p && p->isVisible()) {
            shapes.push_back(p->ShapePolygon());
            numbers.push_back(n);
        }
    }
    const int i = PieceHit::Nearest(shapes, at, m_design.lengthF(kPickReach));
    return i < 0 ? 0 : numbers[static_cast<size_t>(i)];
}

bool BoardView::pointerInput(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint& at,
                             const QWidget* under)
{
    if (!m_engine || writing())
        return false;
    const bool carrying = m_engine->Carrying();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (button != Qt::LeftButton)
            return carrying;
        if (carrying || m_pressPiece)
            return true; // the release decides
        m_pressPiece = pieceNear(at, under);
        m_pressAt = at;
        return m_pressPiece != 0;
    case QEvent::MouseMove:
        if (carrying) {
            pointerMoved(at);
            return true;
        }
        if (m_pressPiece && (buttons & Qt::LeftButton)
            && (at - m_pressAt).manhattanLength() >= m_design.length(kDragStart)) {
            // Dragged off with the button held: picked where it was pressed, carried from here.
            const uint32_t n = m_pressPiece;
            m_pressPiece = 0;
            if (pieceClicked(n, m_pressAt) == 1 && m_engine->Carrying())
                pointerMoved(at);
            return true;
        }
        return m_pressPiece != 0;
    case QEvent::MouseButtonRelease:
        if (button != Qt::LeftButton)
            return carrying;
        if (carrying) {
            m_pressPiece = 0;
            pointerReleased(at);
            return true;
        }
        if (m_pressPiece) {
            const uint32_t n = m_pressPiece;
            m_pressPiece = 0;
            pieceClicked(n, at);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void BoardView::pointerReleased(const QPoint& point)
{
    if (m_engine)
        m_engine->Drop(point);
}

// ---- Writing -------------------------------------------------------------------------------

void BoardView::setUpInk(std::shared_ptr<const StrokeMedians> medians)
{
    m_medians = std::move(medians);
    if (!m_ink) {
        m_ink = new InkBoard(&m_host);
        m_ink->setObjectName(QStringLiteral("inkBoard"));
        m_ink->canBegin = [this] { return m_engine && m_engine->BeginStroke(); };
        connect(m_ink, &InkBoard::strokeDrawn, this, [this](const QPolygonF& samples) {
            if (m_engine)
                m_engine->WriteStroke(samples.translated(m_board.left(), m_board.top()));
        });
    }
    m_ink->setGeometry(m_board);
}

void BoardView::showWritingMode(bool on)
{
    if (m_ink) {
        m_ink->Clear();
        m_ink->ShowLine(QPolygonF());
        m_ink->setVisible(on);
        keepInkOnTop();
    }
    m_host.update(m_board);
}

void BoardView::keepInkOnTop()
{
    if (m_ink)
        m_ink->raise();
}

QList<QPolygonF> BoardView::characterMedians(const QByteArray& hanzi) const
{
    if (!m_medians || !m_medians->IsLoaded())
        return {};
    // Over the underlay glyph, which the child traces.
    const QPointF origin(underlayOrigin());
    return MedianTransform::ForCell(m_metrics[1], m_medians->CellUnits(), origin).Map(m_medians->Find(hanzi));
}

void BoardView::ClearInk()
{
    if (m_ink)
        m_ink->Clear();
}

void BoardView::FadeInk(int elapsedMs)
{
    if (m_ink)
        m_ink->Fade(elapsedMs);
}

void BoardView::MarkRefusal(Play::Refusal why)
{
    // In the order of Play::Refusal.
    static constexpr InkBoard::Mark kMarks[] = {InkBoard::Mark::None, InkBoard::Mark::WrongDirection,
                                                InkBoard::Mark::WrongStroke, InkBoard::Mark::TooShort};
    const auto i = static_cast<size_t>(why);
    if (m_ink && i < std::size(kMarks))
        m_ink->SetMark(kMarks[i]);
}

void BoardView::ShowDemoInk(const QPolygonF& line)
{
    if (m_ink)
        m_ink->ShowLine(line.translated(-m_board.left(), -m_board.top()));
}
