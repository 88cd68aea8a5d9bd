// The engine's writing mode: strokes drawn by hand, judged one after the other against the
// character's centre lines.
#include "Engine.h"

#include "Clock.h"
#include "StrokeAnimation.h"

#include <algorithm>
#include <utility>

namespace Play {

void Engine::HidePieces()
{
    for (uint32_t n = 1; n <= m_nStrokeCount; ++n) {
        Piece& piece = m_pieces[n - 1];
        piece.window = piece.geometry.home;
        piece.boardShape = false;
        m_frontend.HidePiece(n);
    }
}

void Engine::RestartWriting()
{
    if (m_nRefusals >= kHintAfterRefusals)
        m_frontend.ShowHint(0, 0);
    m_frontend.ClearInk();
    HidePieces();
    m_strUserOrder.clear();
    m_nPlacedCount = 0;
    m_writing = PlanWriting(m_strStrokeOrder, m_nStrokeCount);
    m_nRefusals = 0;
    m_hintedPositions.clear();
    ResetJudge();
}

void Engine::ResetJudge()
{
    const RECT& b = m_areas.board;
    m_judge.Reset(std::max(1, std::min(b.right - b.left, b.bottom - b.top)));
}

bool Engine::BeginStroke()
{
    if (!m_bWriting || Busy() || m_nStrokeCount == 0)
        return false;
    EndFade();
    if (m_nPlacedCount >= m_nStrokeCount) {
        // The written character stays until the child starts to write it again.
        RestartWriting();
        m_nRefusedStrokes = 0;
        m_loadTime = static_cast<long long>(m_clock.Now());
    }
    return true;
}

void Engine::WriteStroke(const QPolygonF& drawn)
{
    if (!m_bWriting || Busy() || drawn.isEmpty() || m_nPlacedCount >= m_nStrokeCount)
        return;
    EndFade();
    const size_t position = m_nPlacedCount;
    std::vector<uint32_t>& sequence = m_writing.contours;
    // The next stroke of the order; past the strokes the order names, any one left.
    const size_t last = position < m_writing.named ? position + 1 : sequence.size();
    QList<QPolygonF> acceptable, later;
    size_t blank = sequence.size();
    for (size_t j = position; j < sequence.size(); ++j) {
        const QPolygonF& median = m_pieces[sequence[j] - 1].geometry.median;
        if (j >= last) {
            later.append(median);
            continue;
        }
        if (median.isEmpty() && blank == sequence.size())
            blank = j;
        acceptable.append(median);
    }
    const WritingJudge::Result r = m_judge.Judge(drawn, acceptable, later);
    size_t found = r.taken >= 0 ? position + size_t(r.taken) : sequence.size();
    // A stroke without a centre line cannot be judged: it must not stop the child.
    if (found == sequence.size())
        found = blank;

    if (found == sequence.size()) {
        ++m_nRefusals;
        ++m_nRefusedStrokes;
        m_frontend.PlaySound(Sound::Error);
        m_frontend.MarkRefusal(r.refusal);
        if (m_nRefusals >= kHintAfterRefusals) {
            if (m_nRefusals == kHintAfterRefusals)
                m_hintedPositions.push_back(static_cast<int>(position) + 1);
            m_frontend.ShowHint(HintTarget(), kWritingHintColour);
        }
        StartFade();
        return;
    }

    std::swap(sequence[position], sequence[found]);
    const uint32_t k = sequence[position];
    m_judge.Accept(drawn, m_pieces[k - 1].geometry.median);
    // The piece first, then the ink goes: no frame shows neither.
    MovePiece(k, true);
    m_frontend.ClearInk();
    m_frontend.PlaySound(Sound::Right);
    if (m_nRefusals >= kHintAfterRefusals)
        m_frontend.ShowHint(0, 0);
    m_nRefusals = 0;
    m_strUserOrder += QByteArray::number(k) + ',';
    ++m_nPlacedCount;
    if (m_nPlacedCount >= m_nStrokeCount) {
        // No outline of the timer's hints stays over the written character.
        if (m_bHint)
            m_frontend.ShowHint(0, 0);
        m_frontend.SetHintTimer(false);
        FinishWriting();
    }
}

void Engine::FinishWriting()
{
    std::vector<int> hinted = m_hintedPositions;
    std::sort(hinted.begin(), hinted.end());
    CheckResult r;
    r.mode = Mode::Writing;
    for (int position : hinted) {
        r.wrongList += QByteArray::number(position) + ',';
        r.wrongPositions.push_back(position);
    }
    r.result = hinted.empty() ? QByteArray("ok") : QByteArray("no");
    r.demonstrated = m_bDemonstrated;
    r.hint = m_bHint;
    r.checkEachStroke = m_bCheckEachStroke;
    r.refusedStrokes = m_nRefusedStrokes;
    r.seconds = static_cast<long long>(m_clock.Now()) - m_loadTime;
    m_frontend.CheckDone(r);
}

// ---- The fade of a refused stroke --------------------------------------------------------

void Engine::StartFade()
{
    for (int t = 0; t < kInkFadeMs; t += kInkFrameMs) {
        m_timeline.Then([this, t] { m_frontend.FadeInk(t); });
        m_timeline.Wait(kInkFrameMs);
    }
    m_timeline.Then([this] { m_frontend.ClearInk(); });
    m_bFading = true;
    m_timeline.Run([this] { m_bFading = false; });
}

void Engine::EndFade()
{
    if (!m_bFading)
        return;
    m_timeline.Cancel();
    m_bFading = false;
    m_frontend.ClearInk();
}

// ---- The drawn demonstration -------------------------------------------------------------

void Engine::RunWritingDemonstration(std::function<void()> done)
{
    // Only the strokes the order names have a known order to show.
    const size_t count = m_writing.named;
    if (count == 0) {
        if (done)
            done();
        return;
    }
    m_bDemonstrated = true;
    ShowDemonstration(true);
    m_timeline.Then([this] { RestartWriting(); });
    for (size_t i = 0; i < count; ++i) {
        const uint32_t k = m_writing.contours[i];
        const QPolygonF median = m_pieces[k - 1].geometry.median;
        m_timeline.Wait(StrokeAnimation::kPauseMs);
        const std::vector<int> frames = FrameTimes(m_frameMs, StrokeAnimation::kStrokeMs);
        for (size_t f = 0; f < frames.size(); ++f) {
            const QPolygonF part = StrokeAnimation::DrawnPart(median, frames[f]);
            m_timeline.Then([this, part] { m_frontend.ShowDemoInk(part); });
            m_timeline.Wait((f + 1 < frames.size() ? frames[f + 1] : StrokeAnimation::kStrokeMs) - frames[f]);
        }
        // The stroke drawn, its piece takes its place as a written one does.
        m_timeline.Then([this, k] {
            m_frontend.ShowDemoInk(QPolygonF());
            MovePiece(k, true);
        });
    }
    m_timeline.Wait(kDemoHoldMs);
    m_timeline.Then([this] { RestartWriting(); });
    m_timeline.Run([this, done = std::move(done)] {
        ShowDemonstration(false);
        if (done)
            done();
    });
}

} // namespace Play
