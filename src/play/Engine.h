#pragma once
// The play engine: the state of the play of one character and every transition of it, free
// of widgets. The screen (a Frontend) turns clicks, pointer moves and timer ticks into calls
// of the engine and carries out what the engine asks of it in return: show a piece at a
// place, fill a piece, play a sound, report a check, run or stop the hint timer.
//
// The child either assembles the character from pieces or, in writing mode, writes it stroke
// by stroke on the board. States of one character when assembling:
//
//   loaded ──Begin()──> [demonstrating first] ──> ready
//   ready: Pick ──> carrying ──Move*──> Drop ──> ready, or complete ──> check
//   check ──> [flashing the wrong pieces] ──> CheckDone, ready again (order emptied)
//   ready ──Demonstrate()──> [demonstrating] ──> ready
//
// When writing (no piece shows until its stroke is written):
//
//   loaded ──Begin()──> [drawing the strokes first] ──> ready
//   ready: BeginStroke, WriteStroke ──> accepted: its piece shows ──> ready, or all written
//                                        ──> CheckDone, written (BeginStroke starts afresh)
//                                   └─> refused ──> [its ink fading] ──> ready
//   ready ──Demonstrate()──> [drawing the strokes] ──> ready, nothing written
//
// The bracketed states are timed sequences on a Timeline: while one runs, Busy() is true
// and input is ignored, not queued; Abort() ends it at once (the program is closing). The
// fade of a refused stroke alone keeps nobody waiting: the next stroke ends it.
#include "Frontend.h"
#include "PlayRules.h"
#include "SeededRandom.h"
#include "Timeline.h"
#include "WritingJudge.h"
#include "WinTypes.h"

#include <QByteArray>
#include <QPolygonF>

#include <cstdint>
#include <functional>
#include <vector>

class Clock;
class Scheduler;

namespace Play {

// The screen areas play uses, in client pixels.
struct Areas {
    RECT board;
    RECT tray;
    RECT sample;
    int32_t webLeft = 0; // a carried piece's right edge never passes this x
    // A piece at its board place lies this far right of and below the board's corner.
    int32_t boardOffset = kBoardOffset;
    // The board outline's size over the tray outline's. When it is set, a carried piece that
    // changes its shape keeps the point it was grabbed by under the pointer; at 0 it keeps
    // its top-left corner.
    double boardToTray = 0;
};

// One piece of the character as the engine sees it.
struct PieceGeometry {
    RECT trayBounds;  // bounds of its contour at the tray size
    RECT boardBounds; // bounds of its contour at the board size
    RECT home;        // its window in the tray
    COLORREF colour = 0;
    // Its stroke's centre line on the board in client pixels, in writing direction. Empty
    // when the character has none: then any drawn stroke is taken for it.
    QPolygonF median;
};

class Engine {
public:
    Engine(Frontend& frontend, Scheduler& scheduler, Clock& clock);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- The character ---------------------------------------------------------------
    // A new character: its pieces stand at home in their tray shapes (the screen made them
    // there), nothing is placed. Ends a carry or a sequence of the previous one.
    void Load(const Areas& areas, const QByteArray& strokeOrder, std::vector<PieceGeometry> pieces);
    // Starts the play of a character the child chose: the demonstration first when that
    // switch is on, then the hints, then Frontend::CharacterReady.
    void Begin();

    // ---- Input ---------------------------------------------------------------------------
    // A click on piece n at a point: 1 when a carry started or ended, 0 when stroke-by-stroke
    // mode refused the piece, -1 for a number that names no piece (or while busy, or in
    // writing mode).
    int Pick(uint32_t n, POINT at);
    // The pointer moved while a piece is carried: the piece follows and changes its shape
    // across the board's edge.
    void Move(POINT to);
    // The click that puts the carried piece down: the user order follows the drop point;
    // the last piece on the board runs the check.
    void Drop(POINT at);
    // The carry ends where the piece is, with the user order untouched (Escape).
    void EndCarry();
    // One tick of the hint timer.
    void HintTick();
    // The demonstration button: every piece to its board place in stroke order, then home;
    // in writing mode every stroke drawn along its centre line, then the board emptied.
    void Demonstrate();
    // A check box of the play was clicked. Writing mode on or off starts the character
    // afresh in the other mode.
    void Toggle(Switch which);
    // A switch as the settings say, with no other effect.
    void Set(Switch which, bool on);
    // The program is closing: a running sequence and a carry end at once.
    void Abort();
    // The display's time from one refresh to the next: the demonstration's frames follow it
    // (kept between 4 and 50 ms).
    void SetFrameInterval(double ms);
    // Every piece goes home in its tray shape and nothing counts as placed: the child
    // starts the assembly again (nothing happens while busy or in writing mode).
    void SendPiecesHome();
    // Options of the adult's preferences, off unless set. Gliding: the demonstration's
    // pieces travel to their board places in `ms` instead of jumping (0: they jump).
    void SetDemoTravel(int ms) { m_nDemoTravelMs = ms > 0 ? ms : 0; }
    int DemoTravel() const { return m_nDemoTravelMs; }
    // Placement check: a piece dropped on the board near its own place is put there
    // exactly, one dropped far from it goes home and does not count.
    void SetPlacementCheck(bool on) { m_bPlacementCheck = on; }
    bool PlacementCheck() const { return m_bPlacementCheck; }

    // ---- Writing -------------------------------------------------------------------------
    // The pointer went down on the board: true when a stroke may be drawn now (writing mode,
    // nothing running). The ink of a refused stroke still fading goes at once; a character
    // already written is started afresh.
    bool BeginStroke();
    // The pointer came up: the stroke drawn (client pixels, in drawing order) is judged
    // against the next stroke where the strokes written so far put the character. Accepted,
    // its piece appears at its board place and the right sound plays; refused, the error
    // sound plays, the screen is told why and its ink fades, and from the third refusal of
    // the same stroke on the hint shows where it goes. The last stroke reports the check.
    void WriteStroke(const QPolygonF& drawn);

    // ---- State ---------------------------------------------------------------------------
    bool Busy() const { return m_timeline.Running() && !m_bFading; }
    // A demonstration is being shown.
    bool Demonstrating() const { return m_bDemoShowing; }
    bool IsOn(Switch which) const;
    const QByteArray& StrokeOrder() const { return m_strStrokeOrder; }
    const QByteArray& UserOrder() const { return m_strUserOrder; }
    uint32_t PlacedCount() const { return m_nPlacedCount; }
    uint32_t StrokeCount() const { return m_nStrokeCount; }
    bool Carrying() const { return m_bDragging; }
    uint32_t CarriedPiece() const { return m_nDragPiece; }
    // The contour the hint outlines now, 0 for none.
    uint32_t HintTarget() const;
    // Where piece n's window lies and whether it wears its board shape.
    RECT PieceWindow(uint32_t n) const;
    bool PieceInBoardShape(uint32_t n) const;
    // The stroke list's n-th number as the play reads it (-1 when there is none).
    int StrokeAt(uint32_t n) const { return Play::StrokeAt(m_strStrokeOrder, n, m_nStrokeCount); }
    // Refusals of the stroke being written.
    int Refusals() const { return m_nRefusals; }

private:
    struct Piece {
        PieceGeometry geometry;
        RECT window;
        bool boardShape = false;
    };
    Piece* PieceAt(uint32_t n);
    // A carried window r of a piece changes from contour bounds `from` to `to`; ratio is
    // the new outline's size over the old one's (0: r keeps its top-left corner).
    void Reshape(RECT& r, const RECT& from, const RECT& to, double ratio) const;
    // Piece n jumps to its board place or home, taking the matching shape.
    void MovePiece(uint32_t n, bool toBoard);
    // Piece n's window at its board place.
    RECT BoardWindow(const Piece& piece) const;
    // The demonstration's start and end as the screen is told them.
    void ShowDemonstration(bool running);
    // The steps that glide piece n to its board place when gliding is on.
    void PlanTravel(uint32_t n);
    void Reshape(Piece& piece, bool boardShape);
    void Check();
    void FinishCheck(const std::vector<WrongPosition>& wrong);
    void RunDemonstration(DemoKind kind, std::function<void()> done);
    void ToggleCheckEachStroke();
    void ToggleMusic();
    // The per-character state of a new play: nothing placed or written, no record yet.
    void ResetPlay();
    // The current character afresh in the current mode.
    void Restart();

    // Writing (EngineWriting.cpp).
    void HidePieces();
    // Nothing written: the pieces hidden, the sequence as planned, no refusals or hints.
    void RestartWriting();
    // The judge knows nothing written, on this board.
    void ResetJudge();
    void StartFade();
    void EndFade();
    void FinishWriting();
    void RunWritingDemonstration(std::function<void()> done);

    Frontend& m_frontend;
    Clock& m_clock;
    Timeline m_timeline;
    SeededRandom m_hintColours;
    double m_frameMs = kDefaultFrameMs;

    Areas m_areas;
    std::vector<Piece> m_pieces;
    QByteArray m_strStrokeOrder;
    uint32_t m_nStrokeCount = 0;
    QByteArray m_strUserOrder;
    uint32_t m_nPlacedCount = 0;
    bool m_bDragging = false;
    uint32_t m_nDragPiece = 0;
    bool m_bAssembling = false;
    POINT m_ptLastMouse;

    bool m_bCheckEachStroke = false;
    bool m_bHint = false;
    bool m_bDemoFirst = false;
    bool m_bMusicOn = false;
    bool m_bWriting = false;
    // Whether the music played when stroke-by-stroke mode was turned on.
    bool m_bMusicBeforeCheckEach = false;

    // Writing: the strokes written so far lead the sequence (m_nPlacedCount of them, in the
    // order written, also in m_strUserOrder).
    WritingSequence m_writing;
    WritingJudge m_judge;
    int m_nRefusals = 0;            // of the stroke being written
    std::vector<int> m_hintedPositions; // strokes whose refusals brought the hint
    bool m_bFading = false;         // the timeline runs a refused stroke's fade
    bool m_bDemoShowing = false;    // the timeline runs a demonstration

    int m_nDemoTravelMs = 0;
    bool m_bPlacementCheck = false;

    // For the record of a check.
    bool m_bDemonstrated = false;
    int m_nRefusedPicks = 0;
    int m_nRefusedStrokes = 0;
    long long m_loadTime = 0;
};

} // namespace Play
