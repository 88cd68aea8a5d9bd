#include "BoardView.h"

#include "AnimatedCursor.h"
#include "ClearColours.h"
#include "ContourPainter.h"
#include "InkBoard.h"
#include "MedianTransform.h"
#include "NativeOutline.h"
#include "OutlineSource.h"
#include "PieceHit.h"
#include "PlayRules.h"
#include "ScreenLayout.h"
#include "StrokeMedians.h"
#include "StrokePiece.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

constexpr COLORREF kSampleOutline = RGB(255, 0, 255);
constexpr COLORREF kGridSquare = RGB(100, 100, 100);
constexpr COLORREF kGridLines = RGB(0, 0, 0);
constexpr COLORREF kUnderlayOutline = RGB(255, 0, 255);
constexpr COLORREF kFaintUnderlay = RGB(40, 40, 60);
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

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

POINT ToPoint(const QPoint& p)
{
    return POINT{p.x(), p.y()};
}

// Where contours whose points lie within `bounds` are drawn with the given offset, with
// room for the pen.
QRect DrawnBounds(const QRect& bounds, int dx, int dy, int pen)
{
    return bounds.translated(dx, dy).adjusted(-pen, -pen, pen, pen);
}

// Walks the contours of a list in order: fn(i, first segment of contour i).
template <typename Fn>
void ForEachContour(const ContourList& list, uint32_t count, Fn fn)
{
    GlyphContour* head = list.m_pHead;
    for (uint32_t i = 0; i < count && head; ++i, head = head->m_pNextContour)
        if (head->m_pNext)
            fn(i, head->m_pNext);
}

} // namespace

BoardView::BoardView(QWidget& host) : m_host(host) {}

BoardView::~BoardView()
{
    freeCharacter();
}

// ---- Layout --------------------------------------------------------------------------------

void BoardView::setAreas(const RECT& sample, const RECT& tray, const RECT& board, int32_t webLeft,
                         const DesignSpace& design)
{
    m_design = design;
    m_sample = sample;
    m_tray = tray;
    m_board = board;
    m_webLeft = webLeft;
    if (m_ink)
        m_ink->setGeometry(ToQRect(m_board));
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

void BoardView::extractOutline(const QByteArray& hanzi, int32_t size, int which, ContourList& list)
{
    OutlineSource& source = OutlineSource::Shared();
    TEXTMETRIC tm;
    if (!source.Metrics(size, tm))
        tm = TEXTMETRIC{};
    m_metrics[which] = tm;
    // No character (a lesson without one, an unusable textbook): nothing to ask for.
    if (hanzi.isEmpty() || !hanzi[0])
        return;

    const auto* bytes = reinterpret_cast<const unsigned char*>(hanzi.constData());
    const uint16_t code = static_cast<uint16_t>(bytes[0] << 8 | (hanzi.size() > 1 ? bytes[1] : 0));
    std::vector<uint8_t> buffer;
    long error = 0;
    const uint32_t got = source.Outline(code, size, buffer, error);
    if (got == 0) {
        emit outlineFailed(error);
        return;
    }
    m_strokeCount = NativeOutline::Parse(buffer.data(), buffer.size(), tm, list.m_pCurSegment, list.m_pCurContour);
}

bool BoardView::trayHolds(const std::vector<RECT>& homes) const
{
    for (const RECT& h : homes)
        if (h.right > m_tray.right || h.bottom > m_tray.bottom)
            return false;
    return true;
}

void BoardView::measureOutlines()
{
    const uint32_t n = m_strokeCount;
    m_trayBounds.assign(n, RECT{});
    m_boardBounds.assign(n, RECT{});
    m_smallBounds = m_largeBounds = QRect();
    for (uint32_t i = 0; i < n; ++i) {
        const GlyphContour* small = ContourAt(m_smallOutline, i + 1);
        const GlyphContour* large = ContourAt(m_largeOutline, i + 1);
        const RECT& b = m_trayBounds[i] = GetContourBounds(small);
        const RECT& l = m_boardBounds[i] = GetContourBounds(large);
        if (small)
            m_smallBounds |= QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
        if (large)
            m_largeBounds |= QRect(QPoint(l.left, l.top), QPoint(l.right, l.bottom));
    }
    m_homes = Play::LayOutTray(m_tray, m_trayBounds, m_design.length(kPieceGap), m_design.length(kRowGap),
                               m_design.length(Play::kTrayTopMargin));
}

void BoardView::loadCharacter(const QByteArray& hanzi, std::time_t now)
{
    freeCharacter();
    MakeFreshContourList(m_smallOutline);
    MakeFreshContourList(m_largeOutline);
    // The outlines at the design's sizes on this window, each hinted for its own size.
    m_traySize = m_design.length(kTraySize);
    m_boardSize = m_design.length(kBoardSize);
    extractOutline(hanzi, m_traySize, 0, m_smallOutline);
    extractOutline(hanzi, m_boardSize, 1, m_largeOutline);
    // A piece needs its contour in both lists: never more pieces than either list holds.
    m_strokeCount = std::min({m_strokeCount, CountContours(m_smallOutline), CountContours(m_largeOutline)});
    measureOutlines();
    // Pieces that do not all fit in the tray at their size are cut smaller until they do:
    // no piece lies outside the tray or off the screen.
    const uint32_t count = m_strokeCount;
    while (count > 0 && !trayHolds(m_homes) && m_traySize > kSmallestTraySize) {
        m_traySize = std::max(kSmallestTraySize, m_traySize * 9 / 10);
        FreeContourList(m_smallOutline.m_pHead);
        m_smallOutline = {};
        MakeFreshContourList(m_smallOutline);
        extractOutline(hanzi, m_traySize, 0, m_smallOutline);
        m_strokeCount = std::min({count, CountContours(m_smallOutline), CountContours(m_largeOutline)});
        measureOutlines();
    }

    const uint32_t n = m_strokeCount;
    m_colours.assign(n, 0);
    m_created = QRegion();
    if (m_clearColours) {
        const QList<QColor> behind = m_behind ? m_behind() : QList<QColor>{};
        const std::vector<QColor> clear = ClearColours::PieceColours(now, n, behind);
        for (uint32_t i = 0; i < n; ++i)
            m_colours[i] = RGB(clear[i].red(), clear[i].green(), clear[i].blue());
        m_steadyHint = ClearColours::HintColour(behind, {QColor(255, 0, 255)});
    }
    m_pieces.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<StrokePiece>();
        p->m_nNumber = static_cast<int32_t>(i + 1);
        p->m_pContour = ContourAt(m_smallOutline, i + 1);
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
    FreeContourList(m_smallOutline.m_pHead);
    FreeContourList(m_largeOutline.m_pHead);
    m_smallOutline = {};
    m_largeOutline = {};
    m_smallBounds = m_largeBounds = QRect();
    m_hintContour = 0;
}

StrokePiece* BoardView::piece(uint32_t number) const
{
    if (number == 0 || number > m_strokeCount || number > m_pieces.size())
        return nullptr;
    return m_pieces[number - 1].get();
}

COLORREF BoardView::pieceColour(uint32_t n) const
{
    return n >= 1 && n <= m_colours.size() ? m_colours[n - 1] : 0;
}

// ---- Painting ------------------------------------------------------------------------------

void BoardView::paint(QPainter& dc, const QRegion& dirty, const Looks& looks) const
{
    // A part that lies wholly outside what is being repainted is skipped: it would draw
    // nothing there. A piece's paint then costs the background and the piece alone.
    const int pen = m_design.length(3);
    if (looks.sample
        && dirty.intersects(DrawnBounds(m_smallBounds, m_sample.left + m_design.length(30), m_sample.top + m_design.length(10), pen)))
        paintSample(dc);
    if (looks.grid && dirty.intersects(gridSquare().adjusted(-pen, -pen, pen, pen)))
        paintGrid(dc);
    if ((looks.underlay || writing())
        && dirty.intersects(DrawnBounds(m_largeBounds, m_board.left + underlayOffset(), m_board.top + underlayOffset(), pen)))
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

void BoardView::captureUnder(const QPainter& dc, const QRegion& dirty) const
{
    const QRect area = m_captureArea;
    m_captureArea = QRect();
    // Only a paint of the window itself over the whole place, in its own pixels, has drawn
    // there what the copy is to hold.
    if (dc.device() != &m_host || dc.deviceTransform().type() != QTransform::TxNone
        || !(QRegion(area) - dirty).isEmpty())
        return;
    QBackingStore* store = m_host.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    const QImage& drawn = *static_cast<const QImage*>(device);
    if (drawn.devicePixelRatio() != 1.0 || !drawn.rect().contains(area))
        return;
    m_under = drawn.copy(area);
    m_underArea = area;
}

bool BoardView::paintHintTick(QPainter& dc, const QRegion& dirty)
{
    const QRect area = m_tickArea;
    m_tickArea = QRect();
    if (area.isEmpty() || dirty.isEmpty() || !area.contains(dirty.boundingRect()))
        return false;
    if (m_under.isNull() || m_underArea != area) {
        m_captureArea = area; // this paint, in full, leaves the copy for the next ticks
        return false;
    }
    dc.drawImage(area.topLeft(), m_under);
    paintHint(dc);
    return true;
}

void BoardView::paintSample(QPainter& dc) const
{
    ForEachContour(m_smallOutline, m_strokeCount, [&](uint32_t i, GlyphContour* contour) {
        SetContourOffset(contour, m_sample.left + m_design.length(30), m_sample.top + m_design.length(10));
        ContourPainter::PaintOutline(dc, contour, Qt::SolidLine, m_design.length(1), kSampleOutline);
        if (i < m_colours.size())
            ContourPainter::PaintFill(dc, contour, m_colours[i]);
        ResetContourOffset(contour);
    });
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
    ForEachContour(m_largeOutline, m_strokeCount, [&](uint32_t, GlyphContour* contour) {
        SetContourOffset(contour, m_board.left + underlayOffset(), m_board.top + underlayOffset());
        if (faint)
            ContourPainter::PaintFill(dc, contour, kFaintUnderlay);
        else
            m_outlines.Paint(dc, contour, Qt::DotLine, m_design.length(1), kUnderlayOutline);
        ResetContourOffset(contour);
    });
    dc.restore();
}

int BoardView::underlayOffset() const
{
    return m_design.length(Play::kUnderlayOffset);
}

QRect BoardView::gridSquare() const
{
    // Its side is the board font's widest character and the underlay's inset on each side.
    const int S = m_metrics[1].tmMaxCharWidth;
    const int inset = underlayOffset();
    return QRect(m_board.left + inset, m_board.top + inset, S + inset, S + inset);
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
    GlyphContour* contour = m_hintContour ? ContourAt(m_largeOutline, m_hintContour) : nullptr;
    if (!contour)
        return QRect();
    SetContourOffset(contour, m_board.left + underlayOffset(), m_board.top + underlayOffset());
    const QRect bounds = ContourPainter::PaintBounds(contour, hintPenWidth());
    ResetContourOffset(contour);
    return bounds;
}

bool BoardView::hintShown(COLORREF* colour) const
{
    if (!m_hintContour)
        return false;
    // Writing mode marks the stroke more strongly: the child has to find it on a faint glyph.
    const bool steady = m_clearColours && !writing();
    if (steady && ((m_hintTicks - 1) / 5) % 2 == 1)
        return false; // the dark half of its blink
    if (colour)
        *colour = steady ? RGB(m_steadyHint.red(), m_steadyHint.green(), m_steadyHint.blue()) : m_hintColour;
    return true;
}

void BoardView::paintHint(QPainter& dc) const
{
    GlyphContour* contour = m_hintContour ? ContourAt(m_largeOutline, m_hintContour) : nullptr;
    COLORREF colour = 0;
    if (!contour || !hintShown(&colour))
        return;
    // On the underlay glyph's place, so it lies exactly on that stroke of it.
    SetContourOffset(contour, m_board.left + underlayOffset(), m_board.top + underlayOffset());
    m_outlines.Paint(dc, contour, writing() ? Qt::SolidLine : Qt::DashDotLine, hintPenWidth(), colour);
    ResetContourOffset(contour);
}

void BoardView::SetHintTimer(bool running)
{
    emit hintTimerRequested(running);
    m_hintTicks = 0;
    // The last outline stays on the screen until that part is painted again.
    if (!running)
        m_hintContour = 0;
}

void BoardView::ShowHint(uint32_t contour, COLORREF colour)
{
    // Only the hint's own place is painted again: a tick costs the same however long the
    // hints have been running.
    const QRect before = hintBounds();
    COLORREF wasColour = 0;
    const bool wasShown = hintShown(&wasColour);
    const uint32_t wasContour = m_hintContour;
    m_hintContour = contour;
    m_hintColour = colour;
    ++m_hintTicks;
    const QRect after = hintBounds();
    COLORREF nowColour = 0;
    const bool nowShown = hintShown(&nowColour);
    // A steady hint within its half second looks as it did: nothing to paint.
    if (contour == wasContour && wasShown == nowShown && (!nowShown || wasColour == nowColour))
        return;
    if (before.isEmpty() && after.isEmpty())
        return;
    const QRegion changed = QRegion(before) | QRegion(after);
    m_tickArea = changed.boundingRect();
    m_host.update(changed);
}

// ---- Pieces --------------------------------------------------------------------------------

void BoardView::repaintMovedPiece(const RECT& before, const RECT& after)
{
    // One synchronous paint of what the move changed draws the window there and every
    // piece in it, lowest first, before the caller goes on.
    StrokePiece::RepaintNow(&m_host, QRegion(ToQRect(before)) | QRegion(ToQRect(after)));
}

void BoardView::ShowPiece(uint32_t n, const RECT& window, bool boardShape)
{
    StrokePiece* p = piece(n);
    GlyphContour* contour = ContourAt(boardShape ? m_largeOutline : m_smallOutline, n);
    if (!p || !contour)
        return;
    const RECT before = p->WindowRect();
    p->m_pContour = contour;
    p->m_rcBounds = GetContourBounds(contour);
    p->setGeometry(ToQRect(window));
    p->SetContourRegion();
    p->show(); // a stroke written in writing mode
    // A piece that changed its size came to the front; the child's ink stays above them all.
    if (writing())
        keepInkOnTop();
    repaintMovedPiece(before, p->WindowRect());
}

void BoardView::FillPiece(uint32_t n, COLORREF colour)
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
    return m_engine ? m_engine->Pick(number, ToPoint(point)) : -1;
}

void BoardView::pointerMoved(const QPoint& point)
{
    if (m_engine)
        m_engine->Move(ToPoint(point));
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
        m_engine->Drop(ToPoint(point));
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
                m_engine->WriteStroke(samples.translated(m_board.left, m_board.top));
        });
    }
    m_ink->setGeometry(ToQRect(m_board));
}

void BoardView::showWritingMode(bool on)
{
    if (m_ink) {
        m_ink->Clear();
        m_ink->ShowLine(QPolygonF());
        m_ink->setVisible(on);
        keepInkOnTop();
    }
    m_host.update(ToQRect(m_board));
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
    const QPointF origin(m_board.left + underlayOffset(), m_board.top + underlayOffset());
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
        m_ink->ShowLine(line.translated(-m_board.left, -m_board.top));
}
