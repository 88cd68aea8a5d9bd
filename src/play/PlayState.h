#pragma once
// What assembling and writing a character share: the screen and the timeline the engine
// plays on, the character's pieces and where they lie, the order the child has built so far,
// the switches and options both read, and the record of the play. The engine owns one; each
// mode of play works on it and keeps only its own state besides.
#include "Frontend.h"
#include "PlayRules.h"
#include "Timeline.h"
#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QPolygonF>

#include <cstdint>
#include <vector>

class Clock;
class Scheduler;

namespace Play {

// The screen areas play uses, in client pixels.
struct Areas {
    QRect board;
    QRect tray;
    QRect sample;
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
    QRect trayBounds;  // bounds of its contour at the tray size (Contour::bounds)
    QRect boardBounds; // bounds of its contour at the board size
    QRect home;        // its window in the tray
    QColor colour;
    // Its stroke's centre line on the board in client pixels, in writing direction. Empty
    // when the character has none: then any drawn stroke is taken for it.
    QPolygonF median;
};

struct PlayState {
    struct Piece {
        PieceGeometry geometry;
        QRect window;
        bool boardShape = false;
    };

    PlayState(Frontend& screen, Scheduler& scheduler, Clock& time);
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    // Piece n (1-based), null for a number that names none.
    Piece* PieceAt(uint32_t n);
    const Piece* PieceAt(uint32_t n) const;
    // Piece n's window at its board place.
    QRect BoardWindow(const Piece& piece) const;
    // Piece n jumps to its board place or home, taking the matching shape.
    void MovePiece(uint32_t n, bool toBoard);
    // The demonstration's start and end as the screen is told them.
    void ShowDemonstration(bool running);
    // A new play of the character: nothing placed or written, no record yet.
    void ResetPlay();
    // The play's time starts now.
    void StartTiming();
    // Seconds since the play's time started.
    long long Elapsed() const;
    // The stroke list's n-th number as the play reads it (-1 when there is none).
    int StrokeAt(uint32_t n) const { return Play::StrokeAt(strokeOrder, n, strokeCount); }

    Frontend& frontend;
    Clock& clock;
    Timeline timeline;

    Areas areas;
    std::vector<Piece> pieces;
    QByteArray strokeOrder;
    uint32_t strokeCount = 0;
    // The pieces placed (or strokes written) so far, in that order, each followed by a comma.
    QByteArray userOrder;
    uint32_t placedCount = 0;

    bool checkEachStroke = false;
    bool hint = false;
    double frameMs = kDefaultFrameMs;
    int demoTravelMs = 0;
    bool placementCheck = false;

    bool demoShowing = false; // the timeline runs a demonstration
    // For the record of a check.
    bool demonstrated = false;
    long long loadTime = 0;
};

} // namespace Play
