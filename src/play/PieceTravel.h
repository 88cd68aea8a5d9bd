#pragma once
// Two optional ways a piece moves, for the adult who turns them on: the demonstration's
// pieces gliding to their places instead of jumping, and a drop on the board judged by how
// near it lies to the piece's own place.
#include <QRect>

#include <vector>

namespace Play {

// The period of a gliding piece's steps.
constexpr int kTravelStepMs = 25;
// How far (in pixels, along either axis) a dropped piece's window may lie from its board
// place and still be put there.
constexpr int kPlacementTolerance = 40;

// The windows a piece passes on its way from `from` to `to` in `ms`, one every `stepMs`
// (the size of `to` all along): neither end is among them. Empty when ms <= stepMs.
std::vector<QRect> TravelPath(const QRect& from, const QRect& to, int ms, int stepMs);

enum class Placement {
    AtPlace, // the window lies within the tolerance: it goes to its place exactly
    Far      // it goes home and does not count as placed
};
Placement JudgePlacement(const QRect& window, const QRect& place, int tolerance);

} // namespace Play
