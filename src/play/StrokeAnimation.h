#pragma once
// The drawn demonstration: each stroke of the character is drawn along its centre line, at an
// even pace from its start to its end, one stroke after the other.
#include <QPolygonF>

#include <cstdint>

namespace StrokeAnimation {

// How long one stroke takes to draw, and the pause after it.
constexpr int kStrokeMs = 500;
constexpr int kPauseMs = 100;

// The part of a centre line drawn elapsedMs into its durationMs: the first point at 0 (and
// before), the share elapsed / duration of its length, the whole line from durationMs on
// (and at once for a duration of 0 or less).
QPolygonF DrawnPart(const QPolygonF& median, int64_t elapsedMs, int durationMs = kStrokeMs);

// Where a demonstration of strokeCount strokes stands elapsedMs after its start.
struct Frame {
    int stroke = 0;      // position (0-based) of the stroke being drawn; strokeCount when finished
    int64_t strokeMs = 0; // time into that stroke, 0 ... strokeMs; in a pause: strokeMs
    bool finished = false;
    bool operator==(const Frame& o) const
    {
        return stroke == o.stroke && strokeMs == o.strokeMs && finished == o.finished;
    }
};
Frame At(int64_t elapsedMs, int strokeCount, int strokeMs = kStrokeMs, int pauseMs = kPauseMs);

// The whole length of the demonstration: the last stroke ends it, without a pause after it.
int64_t TotalMs(int strokeCount, int strokeMs = kStrokeMs, int pauseMs = kPauseMs);

} // namespace StrokeAnimation
