#pragma once
// Where a character is played: the sample, the tray and the board of the main window, the
// stroke pieces on them, the hint's outline and the child's ink. It is the play engine's
// front end: it carries out on its pieces what the engine asks for and passes on, as
// signals, what concerns the rest of the window (sounds, the carry's cursor, the result,
// the hint timer, the switches, the music). It paints the sample glyph, the grid, the
// underlay and the hint into the window's paint; the pieces and the ink are child widgets
// of the window that paint themselves.
#include "Contour.h"
#include "DesignSpace.h"
#include "Engine.h"
#include "Frontend.h"
#include "GlyphMetrics.h"
#include "OutlineCache.h"

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

class AnimatedCursor;
class InkBoard;
class QPainter;
class QWidget;
class StrokeMedians;
class StrokePiece;

class BoardView : public QObject, public Play::Frontend {
    Q_OBJECT
public:
    // host: the window the pieces and the ink board are children of and that paints.
    explicit BoardView(QWidget& host);
    ~BoardView() override;

    // The engine that plays on this board (set once, before any character is loaded).
    void setEngine(Play::Engine& engine) { m_engine = &engine; }

    // ---- Layout ----------------------------------------------------------------------
    // The areas in window pixels and the design they are shown through (its scale sizes
    // the outlines, gaps, offsets and pens).
    void setAreas(const QRect& sample, const QRect& tray, const QRect& board, int32_t webLeft,
                  const DesignSpace& design = DesignSpace());
    const DesignSpace& design() const { return m_design; }
    // The sizes the outlines are extracted at for this window (the tray's after any
    // shrinking to fit the character's pieces in).
    int32_t traySize() const { return m_traySize; }
    int32_t boardSize() const { return m_boardSize; }
    const QRect& sampleArea() const { return m_sample; }
    const QRect& trayArea() const { return m_tray; }
    const QRect& boardArea() const { return m_board; }
    // The areas as the engine plays in them.
    Play::Areas playAreas() const;

    // ---- The character -----------------------------------------------------------------
    // Clear colours (off unless set): the pieces' colours stand out against what
    // `behind` says lies behind them and are kept apart; the hint is wider, in one steady
    // colour, blinking.
    void setClearColours(bool on, std::function<QList<QColor>()> behind);
    bool clearColours() const { return m_clearColours; }
    // The steady hint's colour with clear colours (chosen at each character's load).
    QColor steadyHintColour() const { return m_steadyHint; }
    // The cursor the pieces show (null: the pointing hand).
    void setPieceCursor(AnimatedCursor* cursor) { m_pieceCursor = cursor; }
    // Cuts a GBK character into its pieces, coloured by the time `now`, and lays them out
    // in the tray: outlines at the tray and the board size, one piece per contour both
    // hold. An empty text gives no piece.
    void loadCharacter(const QByteArray& hanzi, std::time_t now);
    // What the engine needs of each piece, with its centre line (element n - 1 for piece n).
    std::vector<Play::PieceGeometry> pieceGeometry(const QList<QPolygonF>& medians) const;
    // Paints every new piece's place at once (one pass over the window).
    void showLoadedPieces();
    // Frees the pieces and the outlines.
    void freeCharacter();

    uint32_t strokeCount() const { return m_strokeCount; }
    // Piece n (1-based), or null when no such piece exists.
    StrokePiece* piece(uint32_t n) const;
    // The colour piece n was given at its load (invalid when there is none).
    QColor pieceColour(uint32_t n) const;
    const GlyphOutline& trayOutline() const { return m_smallOutline; }
    const GlyphOutline& boardOutline() const { return m_largeOutline; }
    // Contour n (1-based) of the tray's or the board's outline, or null when there is none.
    const Contour* trayContour(uint32_t n) const { return contourAt(m_smallOutline, n); }
    const Contour* boardContour(uint32_t n) const { return contourAt(m_largeOutline, n); }
    // The font metrics of the outlines: 0 at the tray size, 1 at the board size.
    const GlyphMetrics& outlineMetrics(int which) const { return m_metrics[which == 0 ? 0 : 1]; }
    void setOutlineMetrics(int which, const GlyphMetrics& metrics) { m_metrics[which == 0 ? 0 : 1] = metrics; }
    // Where piece n lies when it is placed on the board (empty when there is no piece n).
    QRect boardPlace(uint32_t n) const;
    // The board contour the hint outlines (0: none).
    uint32_t hintContour() const { return m_hintContour; }

    // ---- Painting (into the window's paint) ------------------------------------------------
    struct Looks {
        bool sample = false;
        bool grid = false;
        bool underlay = false;
    };
    // The parts that reach into `dirty`.
    void paint(QPainter& dc, const QRegion& dirty, const Looks& looks) const;
    // The paint of a hint tick, before anything else is painted: when `dirty` lies within
    // the place the last tick invalidated, that place is drawn from a copy of what the
    // window showed there under the hint (taken from the window's own pixels by the paint
    // of an earlier tick, kept until another paint reaches there) and the hint over it.
    // False: paint as usual.
    bool paintHintTick(QPainter& dc, const QRegion& dirty);
    // The same without a painter, first: when `dirty` is just what the last tick
    // invalidated, the copy holds it all and the window's own pixels can be reached, they
    // are set there directly. False: paint (paintHintTick, then as usual).
    bool writeHintTick(const QRegion& dirty);
    void paintSample(QPainter& dc) const;
    void paintGrid(QPainter& dc) const;
    void paintUnderlay(QPainter& dc) const;
    // The 米 grid's square: its top-left corner is the underlay glyph's origin, its right
    // and bottom edges the square's far lines.
    QRect gridSquare() const;
    // How far inside the board the underlay glyph and the hint are drawn.
    int underlayOffset() const;
    // Where the underlay glyph's cell (and the hint's) has its top-left corner.
    QPoint underlayOrigin() const;

    // ---- Writing -----------------------------------------------------------------------
    // The ink board over the board and the centre lines (medians.bin).
    void setUpInk(std::shared_ptr<const StrokeMedians> medians);
    InkBoard* inkBoard() const { return m_ink; }
    // The ink board shows or goes; the board is painted again.
    void showWritingMode(bool on);
    // The character's centre lines on the board in client pixels, element n - 1 for
    // contour n; empty when they are not known.
    QList<QPolygonF> characterMedians(const QByteArray& hanzi) const;

    // ---- Input -----------------------------------------------------------------------------
    // A piece reports a click (point in the window's client pixels): 1 when a carry started
    // or ended, 0 when stroke-by-stroke mode refused it, -1 for a number that names no piece.
    int pieceClicked(uint32_t number, const QPoint& point);
    void pointerMoved(const QPoint& point);
    // The pointer over the window, seen before any widget gets it (`under`: the widget at
    // the point). A press near a piece picks it on its release (a click) or as soon as the
    // pointer moves away with the button held (a finger's drag, dropped at the release);
    // while a piece is carried every release drops it, whatever lies under the pointer.
    // True when the board took the event.
    bool pointerInput(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint& at,
                      const QWidget* under);
    // The piece a press at `at` means: the one under it, else the nearest within reach of
    // its edge (0: none; a press on a control means none but a piece lying over it).
    uint32_t pieceNear(const QPoint& at, const QWidget* under) const;
    void pointerReleased(const QPoint& point);

    // ---- Play::Frontend ------------------------------------------------------------------
    void ShowPiece(uint32_t n, const QRect& window, bool boardShape) override;
    void FillPiece(uint32_t n, const QColor& colour) override;
    void HidePiece(uint32_t n) override;
    void PlaySound(Play::Sound sound) override { emit soundRequested(sound); }
    void SetCarrying(bool carrying) override { emit carryingChanged(carrying); }
    void CheckDone(const Play::CheckResult& result) override { emit checked(result); }
    void SetHintTimer(bool running) override;
    void ShowHint(uint32_t contour, const QColor& colour) override;
    void SwitchChanged(Play::Switch which, bool on) override;
    void SetMusicPlaying(bool playing) override { emit musicRequested(playing); }
    void StopFeedback() override { emit feedbackStopRequested(); }
    void CharacterReady() override { emit characterReady(); }
    void DemonstrationShown(bool running) override { emit demonstrationShown(running); }
    void PickRefused(uint32_t n) override { emit pickRefused(n); }
    void ClearInk() override;
    void FadeInk(int elapsedMs) override;
    void MarkRefusal(Play::Refusal why) override;
    void ShowDemoInk(const QPolygonF& line) override;

signals:
    void soundRequested(Play::Sound sound);
    void carryingChanged(bool carrying);
    void checked(const Play::CheckResult& result);
    void hintTimerRequested(bool running);
    void switchChanged(Play::Switch which, bool on);
    void musicRequested(bool playing);
    void feedbackStopRequested();
    void characterReady();
    void demonstrationShown(bool running);
    void pickRefused(uint32_t n);
    // The font gave no outline for the character (the engine's error code).
    void outlineFailed(long error);

private:
    // Bounds of both outlines' contours and the pieces' homes in the tray.
    void measureOutlines();
    bool trayHolds(const std::vector<QRect>& homes) const;
    GlyphOutline extractOutline(const QByteArray& hanzi, int32_t size, int which);
    static const Contour* contourAt(const GlyphOutline& outline, uint32_t n);
    // Paints at once what a piece move uncovered and covered: the window and every piece.
    void repaintMovedPiece(const QRect& before, const QRect& after);
    bool writing() const;
    QRect hintBounds() const;
    // The pixels the hint sets when it is drawn (empty when there is no hint); `solid`: it
    // sets each of them to its colour.
    QRegion hintPixels(bool* solid = nullptr) const;
    // What a tick repaints of them: the small blocks that hold them.
    QRegion hintBlocks() const;
    // Whether the hint is drawn now, and in which colour (not in the dark half of a steady
    // hint's blink).
    bool hintShown(QColor* colour = nullptr) const;
    void paintHint(QPainter& dc) const;
    // Keeps what the window's paint has drawn at m_captureArea so far (before the hint).
    void captureUnder(const QPainter& dc, const QRegion& dirty) const;
    // The window's own 32-bit pixels at one device pixel per pixel, else null.
    QImage* windowPixels() const;
    int hintPenWidth() const;
    Qt::PenStyle hintPenStyle() const;
    // The ink board lies over the pieces made after it.
    void keepInkOnTop();

    QWidget& m_host;
    Play::Engine* m_engine = nullptr;
    QRect m_sample;
    QRect m_tray;
    QRect m_board;
    int32_t m_webLeft = 0;
    DesignSpace m_design;
    int32_t m_traySize = 0;
    int32_t m_boardSize = 0;

    AnimatedCursor* m_pieceCursor = nullptr;
    GlyphMetrics m_metrics[2]{};
    GlyphOutline m_smallOutline;
    GlyphOutline m_largeOutline;
    uint32_t m_strokeCount = 0;
    std::vector<std::unique_ptr<StrokePiece>> m_pieces;
    std::vector<QColor> m_colours;
    // The hint's and the underlay's outlines, stroked once each (a paint keeps them).
    mutable OutlineCache m_outlines;
    std::vector<QRect> m_trayBounds;
    std::vector<QRect> m_boardBounds;
    std::vector<QRect> m_homes;
    QRegion m_created;
    // Where the points of the first m_strokeCount contours of each outline lie: a paint
    // decides from them what it can skip without walking the contours.
    QRect m_smallBounds;
    QRect m_largeBounds;

    // The hint: the board contour it outlines and its colour.
    uint32_t m_hintContour = 0;
    QColor m_hintColour;

    // The hint's pixels for the outline and pen of m_hintKey (the contour is one of
    // m_largeOutline's, forgotten with it).
    struct HintKey {
        const Contour* contour = nullptr;
        QPoint origin;
        Qt::PenStyle style = Qt::NoPen;
        int width = 0;
        bool operator==(const HintKey& o) const
        {
            return contour == o.contour && origin == o.origin && style == o.style && width == o.width;
        }
    };
    mutable HintKey m_hintKey;
    mutable QRegion m_hintPixels;
    mutable QRegion m_hintBlocks;
    mutable bool m_hintSolid = false;

    // A press near a piece that has not yet become a pick.
    uint32_t m_pressPiece = 0;
    QPoint m_pressAt;
    bool m_clearColours = false;
    std::function<QList<QColor>()> m_behind;
    QColor m_steadyHint;
    int m_hintTicks = 0; // since the timer started: a steady hint shows for the first half of each second
    // What the last tick invalidated (the hint's own pixels, not its bounding rectangle);
    // what the window shows under the hint there (without the hint), dropped when another
    // paint reaches that place; and where the next paint is to take that copy.
    QRegion m_tickArea;
    mutable QImage m_under;      // the bounding rectangle of m_underArea
    mutable QRegion m_underArea; // where m_under holds what lies under the hint
    mutable QRegion m_captureArea;

    InkBoard* m_ink = nullptr;
    std::shared_ptr<const StrokeMedians> m_medians;
};
