#include "Engine.h"

#include "Clock.h"
#include "PieceTravel.h"

#include <algorithm>
#include <cmath>

namespace Play {

namespace {

// The window grown or shrunk from its top-left corner to fit contour bounds b.
void FitToBounds(RECT& r, const RECT& b)
{
    r.right = r.left + (b.right - b.left) + kPieceMargin;
    r.bottom = r.top + (b.bottom - b.top) + kPieceMargin;
}

} // namespace

Engine::Engine(Frontend& frontend, Scheduler& scheduler, Clock& clock)
    : m_frontend(frontend), m_clock(clock), m_timeline(scheduler),
      m_hintColours(static_cast<uint32_t>(clock.Now()))
{
}

// ---- The character ---------------------------------------------------------------------

void Engine::Load(const Areas& areas, const QByteArray& strokeOrder, std::vector<PieceGeometry> pieces)
{
    Abort();
    m_areas = areas;
    m_pieces.clear();
    m_pieces.reserve(pieces.size());
    for (PieceGeometry& g : pieces)
        m_pieces.push_back(Piece{g, g.home, false});
    m_nStrokeCount = static_cast<uint32_t>(m_pieces.size());
    m_strStrokeOrder = strokeOrder;
    ResetPlay();
    if (m_bWriting) {
        m_frontend.ClearInk();
        HidePieces();
    }
}

void Engine::ResetPlay()
{
    m_strUserOrder.clear();
    m_nPlacedCount = 0;
    m_nDragPiece = 0;
    m_bAssembling = false;
    m_writing = PlanWriting(m_strStrokeOrder, m_nStrokeCount);
    m_nRefusals = 0;
    m_hintedPositions.clear();
    ResetJudge();
    m_bDemonstrated = false;
    m_nRefusedPicks = 0;
    m_nRefusedStrokes = 0;
    m_loadTime = static_cast<long long>(m_clock.Now());
}

void Engine::Restart()
{
    Abort();
    const bool hinted = m_nRefusals >= kHintAfterRefusals;
    ResetPlay();
    if (hinted)
        m_frontend.ShowHint(0, 0);
    if (m_bWriting) {
        m_frontend.ClearInk();
        HidePieces();
        return;
    }
    for (uint32_t n = 1; n <= m_nStrokeCount; ++n)
        MovePiece(n, false);
}

void Engine::Begin()
{
    auto ready = [this] {
        if (m_bHint)
            m_frontend.SetHintTimer(true);
        m_frontend.CharacterReady();
    };
    if (m_bDemoFirst && m_bWriting)
        RunWritingDemonstration(ready);
    else if (m_bDemoFirst)
        RunDemonstration(DemoKind::BeforeCharacter, ready);
    else
        ready();
}

// ---- Carrying --------------------------------------------------------------------------

int Engine::Pick(uint32_t n, POINT at)
{
    if (Busy() || m_bWriting)
        return -1;
    if (m_bDragging) {
        // A piece reports a click while one is carried: the carry is abandoned where it is.
        EndCarry();
        return 1;
    }
    if (n < 1 || n > m_nStrokeCount)
        return -1;
    m_nDragPiece = n;
    // The carried shape is the piece's own, wherever it is picked up: a piece left below the
    // board wears its board shape even where it reaches over the tray.
    const Piece* picked = PieceAt(n);
    m_bAssembling = picked && picked->boardShape;
    m_ptLastMouse = at;
    // Stroke by stroke: a piece taken out of the tray must be the next stroke.
    if (m_bCheckEachStroke && PtInRect(m_areas.tray, at) && !m_strStrokeOrder.isEmpty()) {
        if (StrokeAt(m_nPlacedCount + 1) != static_cast<int>(n)) {
            ++m_nRefusedPicks;
            m_frontend.PlaySound(Sound::Error);
            m_frontend.PickRefused(n);
            return 0;
        }
        m_frontend.PlaySound(Sound::Right);
    }
    m_bDragging = true;
    m_frontend.SetCarrying(true);
    return 1;
}

void Engine::Move(POINT to)
{
    if (!m_bDragging)
        return;
    Piece* piece = PieceAt(m_nDragPiece);
    if (!piece)
        return;
    RECT r = piece->window;
    // The shape follows the area under the pointer; elsewhere it keeps the one it has.
    bool reshaped = false;
    if (PtInRect(m_areas.board, to) && !m_bAssembling) {
        piece->boardShape = true;
        Reshape(r, piece->geometry.trayBounds, piece->geometry.boardBounds, m_areas.boardToTray);
        m_bAssembling = true;
        reshaped = true;
    }
    if ((PtInRect(m_areas.tray, to) || PtInRect(m_areas.sample, to)) && m_bAssembling) {
        piece->boardShape = false;
        Reshape(r, piece->geometry.boardBounds, piece->geometry.trayBounds,
                m_areas.boardToTray > 0 ? 1.0 / m_areas.boardToTray : 0);
        m_bAssembling = false;
        reshaped = true;
    }
    const int32_t dx = to.x - m_ptLastMouse.x;
    const int32_t dy = to.y - m_ptLastMouse.y;
    if (r.right + dx > m_areas.webLeft) {
        // The piece stops at the right-hand column; a new shape still shows where it is.
        if (reshaped) {
            piece->window = r;
            m_frontend.ShowPiece(m_nDragPiece, r, piece->boardShape);
        }
        return;
    }
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    piece->window = r;
    m_ptLastMouse = to;
    m_frontend.ShowPiece(m_nDragPiece, r, piece->boardShape);
}

void Engine::Reshape(RECT& r, const RECT& from, const RECT& to, double ratio) const
{
    if (ratio <= 0) {
        FitToBounds(r, to);
        return;
    }
    // The glyph point under the pointer, in the old shape's outline and then in the new one.
    const double gx = (m_ptLastMouse.x - r.left + from.left) * ratio;
    const double gy = (m_ptLastMouse.y - r.top + from.top) * ratio;
    r.left = m_ptLastMouse.x - static_cast<int32_t>(std::lround(gx - to.left));
    r.top = m_ptLastMouse.y - static_cast<int32_t>(std::lround(gy - to.top));
    FitToBounds(r, to);
}

void Engine::Drop(POINT at)
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_frontend.SetCarrying(false);
    bool onBoard = PtInRect(m_areas.board, at);
    if (onBoard && m_bPlacementCheck) {
        // Near its place the piece lies there exactly; far from it, it is not placed at all.
        Piece* piece = PieceAt(m_nDragPiece);
        const bool near = piece && piece->boardShape
            && JudgePlacement(piece->window, BoardWindow(*piece), kPlacementTolerance) == Placement::AtPlace;
        MovePiece(m_nDragPiece, near);
        onBoard = near;
    }
    if (m_nPlacedCount < m_nStrokeCount)
        ApplyDrop(m_strUserOrder, m_nPlacedCount, m_nDragPiece, onBoard);
    if (m_nPlacedCount >= m_nStrokeCount) {
        m_frontend.SetHintTimer(false);
        Check();
    }
}

void Engine::EndCarry()
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_frontend.SetCarrying(false);
}

// ---- The check -------------------------------------------------------------------------

void Engine::Check()
{
    const std::vector<WrongPosition> wrong = FindWrongPositions(m_strStrokeOrder, m_strUserOrder);
    // Each wrong piece flashes in its inverted colour, one piece after the other; an entry
    // that names no piece is wrong without a flash.
    bool flashes = false;
    for (const WrongPosition& w : wrong) {
        if (w.piece < 1 || !PieceAt(static_cast<uint32_t>(w.piece)))
            continue;
        const uint32_t k = static_cast<uint32_t>(w.piece);
        const COLORREF colour = PieceAt(k)->geometry.colour;
        for (const FlashStep& step : FlashSequence()) {
            const COLORREF fill = step.inverted ? InvertColor(colour) : colour;
            m_timeline.Then([this, k, fill] { m_frontend.FillPiece(k, fill); });
            m_timeline.Wait(step.waitMs);
        }
        flashes = true;
    }
    if (flashes)
        m_timeline.Run([this, wrong] { FinishCheck(wrong); });
    else
        FinishCheck(wrong);
}

void Engine::FinishCheck(const std::vector<WrongPosition>& wrong)
{
    m_nPlacedCount = 0;
    m_strUserOrder.clear();
    CheckResult r;
    r.wrongList = WrongPositionList(wrong);
    r.result = r.wrongList.isEmpty() ? QByteArray("ok") : QByteArray("no");
    for (const WrongPosition& w : wrong)
        r.wrongPositions.push_back(w.position);
    r.demonstrated = m_bDemonstrated;
    r.hint = m_bHint;
    r.checkEachStroke = m_bCheckEachStroke;
    r.refusedPicks = m_nRefusedPicks;
    r.seconds = static_cast<long long>(m_clock.Now()) - m_loadTime;
    m_nRefusedPicks = 0;
    m_frontend.CheckDone(r);
}

// ---- Hints -----------------------------------------------------------------------------

uint32_t Engine::HintTarget() const
{
    if (m_bWriting)
        return m_nPlacedCount < m_writing.contours.size() ? m_writing.contours[m_nPlacedCount] : 0;
    return HintContour(m_strStrokeOrder, m_nPlacedCount, m_nStrokeCount);
}

void Engine::HintTick()
{
    // A sequence holds the screen: no hint is drawn until it ends.
    if (Busy())
        return;
    const COLORREF colour = m_hintColours.NextColour();
    m_frontend.ShowHint(HintTarget(), colour);
}

// ---- Demonstration ---------------------------------------------------------------------

void Engine::Demonstrate()
{
    if (Busy() || m_bDragging)
        return;
    if (m_bWriting) {
        EndFade();
        RunWritingDemonstration(nullptr);
        return;
    }
    std::vector<uint32_t> sentHome;
    for (const DemoStep& step : PlanDemonstration(DemoKind::Button, m_strStrokeOrder, m_nStrokeCount))
        if (step.kind == DemoStep::Home)
            sentHome.push_back(static_cast<uint32_t>(step.value));
    RunDemonstration(DemoKind::Button, [this, sentHome] {
        // The pieces sent home are no longer on the board: the child starts the assembly
        // afresh with them. Pieces the stroke order does not name stay where they were.
        for (uint32_t n : sentHome)
            ApplyDrop(m_strUserOrder, m_nPlacedCount, n, false);
    });
}

void Engine::RunDemonstration(DemoKind kind, std::function<void()> done)
{
    const std::vector<DemoStep> steps = PlanDemonstration(kind, m_strStrokeOrder, m_nStrokeCount);
    if (steps.empty())
        return;
    m_bDemonstrated = true;
    ShowDemonstration(true);
    for (const DemoStep& step : steps) {
        switch (step.kind) {
        case DemoStep::Wait:
            m_timeline.Wait(step.value);
            break;
        case DemoStep::ToBoard:
        case DemoStep::Home: {
            const uint32_t n = static_cast<uint32_t>(step.value);
            const bool toBoard = step.kind == DemoStep::ToBoard;
            if (toBoard)
                PlanTravel(n);
            m_timeline.Then([this, n, toBoard] { MovePiece(n, toBoard); });
            break;
        }
        }
    }
    m_timeline.Run([this, done = std::move(done)] {
        ShowDemonstration(false);
        if (done)
            done();
    });
}

void Engine::PlanTravel(uint32_t n)
{
    const Piece* piece = PieceAt(n);
    if (!piece || m_nDemoTravelMs == 0)
        return;
    // It leaves where it lies when the jump would have come, wears its board shape on the
    // way and lands m_nDemoTravelMs later.
    for (const RECT& r : TravelPath(piece->window, BoardWindow(*piece), m_nDemoTravelMs, kTravelStepMs)) {
        m_timeline.Wait(kTravelStepMs);
        m_timeline.Then([this, n, r] {
            if (Piece* p = PieceAt(n)) {
                p->window = r;
                p->boardShape = true;
                m_frontend.ShowPiece(n, r, true);
            }
        });
    }
    m_timeline.Wait(kTravelStepMs);
}

void Engine::ShowDemonstration(bool running)
{
    if (m_bDemoShowing == running)
        return;
    m_bDemoShowing = running;
    m_frontend.DemonstrationShown(running);
}

RECT Engine::BoardWindow(const Piece& piece) const
{
    const RECT t = BoardPlace(m_areas.board, piece.geometry.boardBounds, m_areas.boardOffset);
    return RECT{t.left, t.top, t.right + kPieceMargin, t.bottom + kPieceMargin};
}

void Engine::MovePiece(uint32_t n, bool toBoard)
{
    Piece* piece = PieceAt(n);
    if (!piece)
        return; // a stroke number the font has no contour for moves nothing
    const RECT& h = piece->geometry.home;
    piece->window = toBoard ? BoardWindow(*piece) : RECT{h.left, h.top, h.right + kPieceMargin, h.bottom + kPieceMargin};
    piece->boardShape = toBoard;
    m_frontend.ShowPiece(n, piece->window, toBoard);
}

// ---- Switches --------------------------------------------------------------------------

bool Engine::IsOn(Switch which) const
{
    switch (which) {
    case Switch::CheckEachStroke:
        return m_bCheckEachStroke;
    case Switch::Hint:
        return m_bHint;
    case Switch::DemoFirst:
        return m_bDemoFirst;
    case Switch::Music:
        return m_bMusicOn;
    case Switch::Writing:
        return m_bWriting;
    }
    return false;
}

void Engine::Set(Switch which, bool on)
{
    switch (which) {
    case Switch::CheckEachStroke:
        m_bCheckEachStroke = on;
        break;
    case Switch::Hint:
        m_bHint = on;
        break;
    case Switch::DemoFirst:
        m_bDemoFirst = on;
        break;
    case Switch::Music:
        m_bMusicOn = on;
        break;
    case Switch::Writing:
        m_bWriting = on;
        break;
    }
}

void Engine::Toggle(Switch which)
{
    switch (which) {
    case Switch::CheckEachStroke:
        ToggleCheckEachStroke();
        break;
    case Switch::Hint:
        m_bHint = !m_bHint;
        m_frontend.SwitchChanged(Switch::Hint, m_bHint);
        if (m_bHint)
            m_hintColours.Seed(static_cast<uint32_t>(m_clock.Now()));
        m_frontend.SetHintTimer(m_bHint);
        break;
    case Switch::DemoFirst:
        m_bDemoFirst = !m_bDemoFirst;
        m_frontend.SwitchChanged(Switch::DemoFirst, m_bDemoFirst);
        break;
    case Switch::Music:
        ToggleMusic();
        break;
    case Switch::Writing:
        m_bWriting = !m_bWriting;
        m_frontend.SwitchChanged(Switch::Writing, m_bWriting);
        Restart();
        Begin();
        break;
    }
}

void Engine::ToggleCheckEachStroke()
{
    if (!m_bCheckEachStroke) {
        // The feedback sounds and the background music never play together.
        m_bCheckEachStroke = true;
        m_frontend.SwitchChanged(Switch::CheckEachStroke, true);
        m_bMusicBeforeCheckEach = m_bMusicOn;
        m_frontend.SetMusicPlaying(false);
        m_bMusicOn = false;
        m_frontend.SwitchChanged(Switch::Music, false);
        return;
    }
    m_bCheckEachStroke = false;
    m_frontend.SwitchChanged(Switch::CheckEachStroke, false);
    // The music comes back only if the mode had silenced it.
    if (m_bMusicBeforeCheckEach) {
        m_bMusicOn = true;
        m_frontend.SwitchChanged(Switch::Music, true);
        m_frontend.SetMusicPlaying(true);
    }
    m_bMusicBeforeCheckEach = false;
    m_frontend.StopFeedback();
}

void Engine::ToggleMusic()
{
    if (m_bMusicOn) {
        m_bMusicOn = false;
        m_frontend.SwitchChanged(Switch::Music, false);
        m_frontend.SetMusicPlaying(false);
        return;
    }
    m_bMusicOn = true;
    m_frontend.SwitchChanged(Switch::Music, true);
    m_frontend.SetMusicPlaying(true);
    if (m_bCheckEachStroke) {
        m_bCheckEachStroke = false;
        m_bMusicBeforeCheckEach = false;
    }
    m_frontend.SwitchChanged(Switch::CheckEachStroke, false);
    m_frontend.StopFeedback();
}

void Engine::SetFrameInterval(double ms)
{
    m_frameMs = ms > 0 ? std::clamp(ms, 4.0, 50.0) : kDefaultFrameMs;
}

void Engine::Abort()
{
    // A fade or a drawn demonstration leaves ink on the screen.
    const bool inked = m_bWriting && m_timeline.Running();
    m_timeline.Cancel();
    m_bFading = false;
    ShowDemonstration(false);
    EndCarry();
    if (inked) {
        m_frontend.ClearInk();
        m_frontend.ShowDemoInk(QPolygonF());
    }
}

void Engine::SendPiecesHome()
{
    if (Busy() || m_bWriting)
        return;
    EndCarry();
    m_strUserOrder.clear();
    m_nPlacedCount = 0;
    for (uint32_t n = 1; n <= m_nStrokeCount; ++n)
        MovePiece(n, false);
}

// ---- Pieces ----------------------------------------------------------------------------

Engine::Piece* Engine::PieceAt(uint32_t n)
{
    if (n < 1 || n > m_pieces.size())
        return nullptr;
    return &m_pieces[n - 1];
}

RECT Engine::PieceWindow(uint32_t n) const
{
    return n >= 1 && n <= m_pieces.size() ? m_pieces[n - 1].window : RECT{};
}

bool Engine::PieceInBoardShape(uint32_t n) const
{
    return n >= 1 && n <= m_pieces.size() && m_pieces[n - 1].boardShape;
}

} // namespace Play
