#pragma once
// Whether a stroke drawn by hand is the stroke the child is to write next, judged within the
// character written so far: the strokes already taken say where and how large the child
// writes, and the drawn stroke is compared with the centre lines as placed there.
#include <QList>
#include <QPolygonF>

namespace Play {

// Why a drawn stroke was refused, as the child is told.
enum class Refusal {
    None,
    WrongDirection, // drawn from its end to its start, or turning the wrong way
    WrongStroke,    // not the stroke to write now: another one, or not where it goes
    TooShort,       // stops well before the stroke's end
};

class WritingJudge {
public:
    struct Result {
        int taken = -1; // index into the acceptable centre lines; -1: refused
        Refusal refusal = Refusal::None;
    };

    // A new character on a board of boardPx (its smaller side, in the pixels of the lines).
    void Reset(double boardPx);
    // The drawn stroke against the centre lines that may come now (all in board pixels, in
    // writing direction); the centre lines of strokes that must come later refuse a drawing
    // that is theirs rather than the one due.
    Result Judge(const QPolygonF& drawn, const QList<QPolygonF>& acceptable, const QList<QPolygonF>& later) const;
    // The drawn stroke was taken for this centre line.
    void Accept(const QPolygonF& drawn, const QPolygonF& median);

private:
    double m_boardPx = 500;
};

} // namespace Play
