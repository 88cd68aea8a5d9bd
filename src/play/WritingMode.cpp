#include "WritingMode.h"

#include "PlayState.h"
#include "StrokeAnimation.h"

#include <algorithm>
#include <utility>

namespace Play {

void WritingMode::Reset()
{
    ResetWriting();
    m_nRefusedStrokes = 0;
}

void WritingMode::ResetWriting()
{
    m_writing = PlanWriting(m_state.strokeOrder, m_state.strokeCount);
    m_nRefusals = 0;
    m_hintedPositions.clear();
    const QRect& b = m_state.areas.board;
    m_judge.Reset(std::max(1, std::min(b.width(), b.height())));
}

void WritingMode::Restart()
{
    m_state.frontend.ClearInk();
    HidePieces();
}

void WritingMode::Leave()
{
    Abort();
    if (m_nRefusals >= kHintAfterRefusals)
        m_state.frontend.ShowHint(0, QColor());
}

void WritingMode::Abort()
{
    // A fade or a drawn demonstration leaves ink on the screen.
    const bool inked = m_state.timeline.Running();
    m_state.timeline.Cancel();
    m_bFading = false;
    m_state.ShowDemonstration(false);
    if (inked) {
        m_state.frontend.ClearInk();
        m_state.frontend.ShowDemoInk(QPolygonF());
    }
}

bool WritingMode::Busy() const
{
    return m_state.timeline.Running() && !m_bFading;
}

uint32_t WritingMode::HintTarget() const
{
    const uint32_t placed = m_state.placedCount;
    return placed < m_writing.contours.size() ? m_writing.contours[placed] : 0;
}

void WritingMode::HidePieces()
{
    for (uint32_t n = 1; n <= m_state.strokeCount; ++n) {
        PlayState::Piece& piece = m_state.pieces[n - 1];
        piece.window = piece.geometry.home;
        piece.boardShape = false;
        m_state.frontend.HidePiece(n);
    }
}

void WritingMode::RestartWriting()
{
    if (m_nRefusals >= kHintAfterRefusals)
        m_state.frontend.ShowHint(0, QColor());
    Restart();
    m_state.userOrder.clear();
    m_state.placedCount = 0;
    ResetWriting();
}

bool WritingMode::BeginStroke()
{
    if (m_state.strokeCount == 0)
        return false;
    EndFade();
    if (m_state.placedCount >= m_state.strokeCount) {
        // The written character stays until the child starts to write it again.
        RestartWriting();
        m_nRefusedStrokes = 0;
        m_state.StartTiming();
    }
    return true;
}

void WritingMode::WriteStroke(const QPolygonF& drawn)
{
    if (drawn.isEmpty() || m_state.placedCount >= m_state.strokeCount)
        return;
    EndFade();
    Frontend& screen = m_state.frontend;
    const size_t position = m_state.placedCount;
    std::vector<uint32_t>& sequence = m_writing.contours;
    // The next stroke of the order; past the strokes the order names, any one left.
    const size_t last = position < m_writing.named ? position + 1 : sequence.size();
    QList<QPolygonF> acceptable, later;
    size_t blank = sequence.size();
    for (size_t j = position; j < sequence.size(); ++j) {
        const QPolygonF& median = m_state.pieces[sequence[j] - 1].geometry.median;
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
        screen.PlaySound(Sound::Error);
        screen.MarkRefusal(r.refusal);
        if (m_nRefusals >= kHintAfterRefusals) {
            if (m_nRefusals == kHintAfterRefusals)
                m_hintedPositions.push_back(static_cast<int>(position) + 1);
            screen.ShowHint(HintTarget(), kWritingHintColour);
        }
        StartFade();
        return;
    }

    std::swap(sequence[position], sequence[found]);
    const uint32_t k = sequence[position];
    m_judge.Accept(drawn, m_state.pieces[k - 1].geometry.median);
    // The piece first, then the ink goes: no frame shows neither.
    m_state.MovePiece(k, true);
    screen.ClearInk();
    screen.PlaySound(Sound::Right);
    if (m_nRefusals >= kHintAfterRefusals)
        screen.ShowHint(0, QColor());
    m_nRefusals = 0;
    m_state.userOrder += QByteArray::number(k) + ',';
    ++m_state.placedCount;
    if (m_state.placedCount >= m_state.strokeCount) {
        // No outline of the timer's hints stays over the written character.
        if (m_state.hint)
            screen.ShowHint(0, QColor());
        screen.SetHintTimer(false);
        FinishWriting();
    }
}

void WritingMode::FinishWriting()
{
    std::vector<int> hinted = m_hintedPositions;
    std::sort(hinted.begin(), hinted.end());
    CheckResult r;
    r.mode = Kind();
    for (int position : hinted) {
        r.wrongList += QByteArray::number(position) + ',';
        r.wrongPositions.push_back(position);
    }
    r.result = hinted.empty() ? QByteArray("ok") : QByteArray("no");
    r.demonstrated = m_state.demonstrated;
    r.hint = m_state.hint;
    r.checkEachStroke = m_state.checkEachStroke;
    r.refusedStrokes = m_nRefusedStrokes;
    r.seconds = m_state.Elapsed();
    m_state.frontend.CheckDone(r);
}

// ---- The fade of a refused stroke --------------------------------------------------------

void WritingMode::StartFade()
{
    Timeline& timeline = m_state.timeline;
    for (int t = 0; t < kInkFadeMs; t += kInkFrameMs) {
        timeline.Then([this, t] { m_state.frontend.FadeInk(t); });
        timeline.Wait(kInkFrameMs);
    }
    timeline.Then([this] { m_state.frontend.ClearInk(); });
    m_bFading = true;
    timeline.Run([this] { m_bFading = false; });
}

void WritingMode::EndFade()
{
    if (!m_bFading)
        return;
    m_state.timeline.Cancel();
    m_bFading = false;
    m_state.frontend.ClearInk();
}

// ---- The drawn demonstration -------------------------------------------------------------

void WritingMode::DemonstrateFirst(std::function<void()> ready)
{
    RunDemonstration(std::move(ready));
}

void WritingMode::Demonstrate()
{
    EndFade();
    RunDemonstration(nullptr);
}

void WritingMode::RunDemonstration(std::function<void()> done)
{
    // Only the strokes the order names have a known order to show.
    const size_t count = m_writing.named;
    if (count == 0) {
        if (done)
            done();
        return;
    }
    Timeline& timeline = m_state.timeline;
    m_state.demonstrated = true;
    m_state.ShowDemonstration(true);
    timeline.Then([this] { RestartWriting(); });
    for (size_t i = 0; i < count; ++i) {
        const uint32_t k = m_writing.contours[i];
        const QPolygonF median = m_state.pieces[k - 1].geometry.median;
        timeline.Wait(StrokeAnimation::kPauseMs);
        const std::vector<int> frames = FrameTimes(m_state.frameMs, StrokeAnimation::kStrokeMs);
        for (size_t f = 0; f < frames.size(); ++f) {
            const QPolygonF part = StrokeAnimation::DrawnPart(median, frames[f]);
            timeline.Then([this, part] { m_state.frontend.ShowDemoInk(part); });
            timeline.Wait((f + 1 < frames.size() ? frames[f + 1] : StrokeAnimation::kStrokeMs) - frames[f]);
        }
        // The stroke drawn, its piece takes its place as a written one does.
        timeline.Then([this, k] {
            m_state.frontend.ShowDemoInk(QPolygonF());
            m_state.MovePiece(k, true);
        });
    }
    timeline.Wait(kDemoHoldMs);
    timeline.Then([this] { RestartWriting(); });
    timeline.Run([this, done = std::move(done)] {
        m_state.ShowDemonstration(false);
        if (done)
            done();
    });
}

} // namespace Play
