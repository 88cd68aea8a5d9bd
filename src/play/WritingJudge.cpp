#include "WritingJudge.h"

#include "StrokeJudge.h"

namespace Play {

void WritingJudge::Reset(double boardPx)
{
    m_boardPx = boardPx;
}

WritingJudge::Result WritingJudge::Judge(const QPolygonF& drawn, const QList<QPolygonF>& acceptable,
                                         const QList<QPolygonF>&) const
{
    Result r;
    StrokeJudge::Reason first = StrokeJudge::Reason::NoPath;
    for (qsizetype i = 0; i < acceptable.size(); ++i) {
        const StrokeJudge::Verdict v = StrokeJudge::Judge(drawn, acceptable[i]);
        if (v.accepted) {
            r.taken = int(i);
            return r;
        }
        if (i == 0)
            first = v.reason;
    }
    r.refusal = first == StrokeJudge::Reason::Direction ? Refusal::WrongDirection
        : first == StrokeJudge::Reason::Length          ? Refusal::TooShort
                                                        : Refusal::WrongStroke;
    return r;
}

void WritingJudge::Accept(const QPolygonF&, const QPolygonF&)
{
}

} // namespace Play
