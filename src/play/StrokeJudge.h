#pragma once
// Whether a stroke drawn by hand is the expected stroke: the drawn path and the stroke's
// centre line (both in board pixels, the centre line in writing direction) are compared by
// their start and end points, their direction along the way, their average distance and
// their largest distance when both are walked from start to end together, and the drawn
// line's length. A stroke drawn from its end to its start is not the stroke.
#include <QPolygonF>

namespace StrokeJudge {

// Limits for the glyph at 500 pixels, the board's size. A child's hand at that size strays
// by about a stroke's width (25 to 35 pixels) and starts and ends imprecisely, while a
// neighbouring stroke must still be told apart (bench_writing prints both rates).
struct Tolerance {
    // Start and end may each lie endShare of the centre line's length off, at least
    // endMinPx and at most their own maximum: where the pen goes down is aimed, where a long
    // stroke stops less so.
    double endShare = 0.2;
    double endMinPx = 45;
    double startMaxPx = 55;
    double endMaxPx = 80;
    double meanPx = 30;     // average distance between the two lines
    double farPx = 70;      // largest distance when walking both lines together
    double direction = 0.5; // smallest mean cosine between the lines' directions
    // The drawn line is at least lengthShare of the stroke's length less lengthSlackPx, so
    // that half a stroke is refused and a dot may still be drawn short.
    double lengthShare = 0.7;
    double lengthSlackPx = 15;
    // The limits scaled to the glyph at cellPx pixels.
    static Tolerance ForCell(int cellPx);
};

enum class Reason {
    Accepted,
    NoPath,    // nothing drawn, or no centre line to compare with
    Start,     // starts too far from the stroke's start
    End,       // ends too far from the stroke's end
    Direction, // runs the wrong way, or turns where the stroke does not
    Mean,      // lies too far from the stroke on average
    Far,       // strays too far from the stroke somewhere
    Length,    // stops well before the stroke's length
};

struct Verdict {
    bool accepted = false;
    Reason reason = Reason::NoPath;
    double startPx = 0;  // distance of the two start points
    double endPx = 0;    // distance of the two end points
    double meanPx = 0;   // the larger of the two average distances (each line to the other)
    double farPx = 0;    // discrete Frechet distance of the resampled lines
    double direction = 0; // mean cosine of the direction along the stroke, -1 ... 1
    double lengthPx = 0;  // the drawn line's length, its tremor smoothed out
};

Verdict Judge(const QPolygonF& drawn, const QPolygonF& median, const Tolerance& tolerance = {});

} // namespace StrokeJudge
