#pragma once
// Whether a stroke drawn by hand is the stroke the child is to write next, judged within the
// character written so far: the strokes already taken say where and how large the child
// writes, and the drawn stroke is compared with the centre lines as placed there. The first
// stroke, with nothing to go by, may lie further off than the rest; from two strokes on the
// character's size counts too.
#include "Frontend.h"
#include "StrokeJudge.h"

#include <QList>
#include <QPolygonF>

namespace Play {

class WritingJudge {
public:
    struct Result {
        int taken = -1; // index into the acceptable centre lines; -1: refused
        Refusal refusal = Refusal::None;
        // The judge's verdict on the stroke taken, or on the one the drawing came nearest to;
        // Accepted for a drawing refused because a later stroke fits it better.
        StrokeJudge::Verdict verdict;
        bool skipped = false; // refused: a later stroke fits it better
    };

    // A new character on a board of boardPx (its smaller side, in the pixels of the lines).
    void Reset(double boardPx);
    // The drawn stroke against the centre lines that may come now (all in board pixels, in
    // writing direction); the centre lines of strokes that must come later refuse a drawing
    // that is theirs rather than the one due.
    Result Judge(const QPolygonF& drawn, const QList<QPolygonF>& acceptable, const QList<QPolygonF>& later) const;
    // The drawn stroke was taken for this centre line.
    void Accept(const QPolygonF& drawn, const QPolygonF& median);

    // Where the child writes, learnt from the strokes taken: a point of the model character
    // at modelCentre + v lies at drawnCentre + scale * v on the board.
    struct Placement {
        QPointF modelCentre, drawnCentre;
        double scale = 1;
        int strokes = 0;
    };
    const Placement& Place() const { return m_place; }

private:
    struct Fit;
    Fit FitTo(const QPolygonF& drawn, const QPolygonF& median) const;

    StrokeJudge::Tolerance m_tolerance;
    Placement m_place;
    // Points of the strokes taken, drawn and on their centre lines, pair by pair.
    QPolygonF m_drawnPoints, m_modelPoints;
};

} // namespace Play
