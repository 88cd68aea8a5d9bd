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
//
// What both modes share lies in a PlayState; the mode's own rules and state lie in an
// AssemblyMode and a WritingMode, and the engine passes each call to the one the writing
// switch chose.
#include "AssemblyMode.h"
#include "PlayState.h"
#include "SeededRandom.h"
#include "WritingMode.h"

#include <QByteArray>
#include <QPoint>
#include <QPolygonF>
#include <QRect>

#include <cstdint>
#include <vector>

class Clock;
class Scheduler;

namespace Play {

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
    int Pick(uint32_t n, QPoint at);
    // The pointer moved while a piece is carried: the piece follows and changes its shape
    // across the board's edge.
    void Move(QPoint to);
    // The click that puts the carried piece down: the user order follows the drop point;
    // the last piece on the board runs the check.
    void Drop(QPoint at);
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
    void SetDemoTravel(int ms) { m_state.demoTravelMs = ms > 0 ? ms : 0; }
    int DemoTravel() const { return m_state.demoTravelMs; }
    // Placement check: a piece dropped on the board near its own place is put there
    // exactly, one dropped far from it goes home and does not count.
    void SetPlacementCheck(bool on) { m_state.placementCheck = on; }
    bool PlacementCheck() const { return m_state.placementCheck; }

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
    bool Busy() const { return m_mode->Busy(); }
    // A demonstration is being shown.
    bool Demonstrating() const { return m_state.demoShowing; }
    bool IsOn(Switch which) const;
    const QByteArray& StrokeOrder() const { return m_state.strokeOrder; }
    const QByteArray& UserOrder() const { return m_state.userOrder; }
    uint32_t PlacedCount() const { return m_state.placedCount; }
    uint32_t StrokeCount() const { return m_state.strokeCount; }
    bool Carrying() const { return m_mode->Carrying(); }
    uint32_t CarriedPiece() const { return m_mode->CarriedPiece(); }
    // The contour the hint outlines now, 0 for none.
    uint32_t HintTarget() const { return m_mode->HintTarget(); }
    // Where piece n's window lies and whether it wears its board shape.
    QRect PieceWindow(uint32_t n) const;
    bool PieceInBoardShape(uint32_t n) const;
    // The stroke list's n-th number as the play reads it (-1 when there is none).
    int StrokeAt(uint32_t n) const { return m_state.StrokeAt(n); }
    // Refusals of the stroke being written.
    int Refusals() const { return m_mode->Refusals(); }

private:
    void ToggleCheckEachStroke();
    void ToggleMusic();
    // The per-character state of a new play in both modes: nothing placed or written, no
    // record yet.
    void ResetPlay();

    PlayState m_state;
    AssemblyMode m_assembly{m_state};
    WritingMode m_writing{m_state};
    PlayMode* m_mode = &m_assembly; // the one the writing switch chose
    SeededRandom m_hintColours;

    bool m_bDemoFirst = false;
    bool m_bMusicOn = false;
    // Whether the music played when stroke-by-stroke mode was turned on.
    bool m_bMusicBeforeCheckEach = false;
};

} // namespace Play
