#pragma once
// Whether a stroke drawn by hand is the expected stroke where it is placed: the drawn path
// and the stroke's centre line (both in board pixels, the centre line in writing direction)
// are compared by their start and end points, their direction along the way, their average
// distance each to the other and their largest distance when both are walked from start to
// end together, and the drawn line's length. A stroke drawn from its end to its start is not
// the stroke. Where the child writes on the board is not its business: WritingJudge moves
// the drawing to the character's place first.
#include <QPolygonF>

namespace StrokeJudge {

// Limits as shares of the board (its smaller side) and of the centre line's length, so that
// they hold on every screen and no pixel floor decides every short stroke. A child's hand
// strays by about a stroke's width and starts and ends imprecisely, while a neighbouring
// stroke must still be told apart (bench_childhand prints both rates).
struct Tolerance {
    double boardPx = 500;
    // Start and end may lie this share of the board plus endShare of the centre line's length
    // off, at most their own maximum share of the board: where the pen goes down is aimed,
    // where a long stroke stops less so.
    double endShare = 0.2;
    double startBoard = 0.04;
    double startMax = 0.12;
    double endBoard = 0.05;
    double endMax = 0.16;
    double mean = 0.06;     // average distance between the two lines
    double far = 0.14;      // largest distance when walking both lines together
    double direction = 0.5; // smallest mean cosine between the lines' directions
    // The drawn line is at least lengthShare of the stroke's length less lengthSlack of the
    // board, so that half a stroke is refused and a dot may still be drawn short.
    double lengthShare = 0.75;
    double lengthSlack = 0.03;
    // Nor is it more than scribble times as long, plus scribbleSlack of the board: a scribble
    // over the stroke's place is not the stroke.
    double scribble = 2;
    double scribbleSlack = 0.08;
    // A drawn tail turning back within this share of the board is a flick of the pen, not
    // part of the stroke, unless the centre line turns there too.
    double hook = 0.06;

    static Tolerance ForBoard(double boardPx);
    double Px(double share) const { return share * boardPx; }
};

enum class Reason {
    Accepted,
    NoPath,    // nothing drawn, or no centre line to compare with
    Start,     // starts too far from the stroke's start
    End,       // ends too far from the stroke's end
    Direction, // runs the wrong way, or turns where the stroke does not
    Mean,      // lies too far from the stroke on average
    Far,       // strays too far from the stroke somewhere
    Length,    // stops well before the stroke's length, or is far longer
};

struct Verdict {
    bool accepted = false;
    Reason reason = Reason::NoPath;
    double startPx = 0;   // distance of the two start points
    double endPx = 0;     // distance of the two end points
    // Only for a drawing that starts and ends where it should (0 else):
    double meanPx = 0;    // the larger of the two average distances (each line to the other)
    double farPx = 0;     // discrete Frechet distance of the resampled lines
    // Not for a drawing that starts far from either end of the stroke (0 else):
    double direction = 0; // mean cosine of the direction along the stroke, -1 ... 1
    double lengthPx = 0;  // the drawn line's length, its tremor smoothed out (hook trimmed)
    double medianPx = 0;  // the centre line's length
    // Drawn from the stroke's end to its start, ends within the limits, and no scribble:
    // the stroke turned round.
    bool reversed = false;
    // Far longer than the stroke, going to and fro over its place.
    bool scribbled = false;
};

Verdict Judge(const QPolygonF& drawn, const QPolygonF& median, const Tolerance& tolerance = {});

// The drawn path without a tail that turns back from its last direction within
// tolerance.hook of the board, unless the centre line's own end turns as sharply.
QPolygonF TrimHook(const QPolygonF& drawn, const QPolygonF& median, const Tolerance& tolerance = {});

} // namespace StrokeJudge
