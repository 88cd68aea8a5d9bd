#include "AssemblyMode.h"

#include "PieceTravel.h"
#include "PlayState.h"
#include "RectEdges.h"

#include <cmath>
#include <utility>

namespace Play {

namespace {

// The window grown or shrunk from its top-left corner to fit contour bounds b.
void FitToBounds(QRect& r, const QRect& b)
{
    r.setSize(b.size() + QSize(kPieceMargin, kPieceMargin));
}

} // namespace

void AssemblyMode::Reset()
{
    m_nDragPiece = 0;
    m_nRefusedPicks = 0;
}

void AssemblyMode::Restart()
{
    for (uint32_t n = 1; n <= m_state.strokeCount; ++n)
        m_state.MovePiece(n, false);
}

void AssemblyMode::Abort()
{
    m_state.timeline.Cancel();
    m_state.ShowDemonstration(false);
    EndCarry();
}

bool AssemblyMode::Busy() const
{
    return m_state.timeline.Running();
}

// ---- Carrying --------------------------------------------------------------------------

int AssemblyMode::Pick(uint32_t n, QPoint at)
{
    if (m_bDragging) {
        // A piece reports a click while one is carried: the carry is abandoned where it is.
        EndCarry();
        return 1;
    }
    if (n < 1 || n > m_state.strokeCount)
        return -1;
    m_nDragPiece = n;
    m_ptLastMouse = at;
    // Stroke by stroke: a piece taken out of the tray must be the next stroke.
    if (m_state.checkEachStroke && m_state.areas.tray.contains(at) && !m_state.strokeOrder.isEmpty()) {
        if (m_state.StrokeAt(m_state.placedCount + 1) != static_cast<int>(n)) {
            ++m_nRefusedPicks;
            m_state.frontend.PlaySound(Sound::Error);
            m_state.frontend.PickRefused(n);
            return 0;
        }
        m_state.frontend.PlaySound(Sound::Right);
    }
    m_bDragging = true;
    m_state.frontend.SetCarrying(true);
    return 1;
}

void AssemblyMode::Move(QPoint to)
{
    if (!m_bDragging)
        return;
    PlayState::Piece* piece = m_state.PieceAt(m_nDragPiece);
    if (!piece)
        return;
    const Areas& areas = m_state.areas;
    QRect r = piece->window;
    // The shape follows the area under the pointer; elsewhere it keeps the one it has. The
    // carried shape is the piece's own, wherever it was picked up: a piece left below the
    // board wears its board shape even where it reaches over the tray.
    bool reshaped = false;
    if (areas.board.contains(to) && !piece->boardShape) {
        piece->boardShape = true;
        Reshape(r, piece->geometry.trayBounds, piece->geometry.boardBounds, areas.boardToTray);
        reshaped = true;
    }
    if ((areas.tray.contains(to) || areas.sample.contains(to)) && piece->boardShape) {
        piece->boardShape = false;
        Reshape(r, piece->geometry.boardBounds, piece->geometry.trayBounds,
                areas.boardToTray > 0 ? 1.0 / areas.boardToTray : 0);
        reshaped = true;
    }
    const int32_t dx = to.x() - m_ptLastMouse.x();
    const int32_t dy = to.y() - m_ptLastMouse.y();
    if (RightEdge(r) + dx > areas.webLeft) {
        // The piece stops at the right-hand column; a new shape still shows where it is.
        if (reshaped) {
            piece->window = r;
            m_state.frontend.ShowPiece(m_nDragPiece, r, piece->boardShape);
        }
        return;
    }
    r.translate(dx, dy);
    piece->window = r;
    m_ptLastMouse = to;
    m_state.frontend.ShowPiece(m_nDragPiece, r, piece->boardShape);
}

void AssemblyMode::Reshape(QRect& r, const QRect& from, const QRect& to, double ratio) const
{
    if (ratio <= 0) {
        FitToBounds(r, to);
        return;
    }
    // The glyph point under the pointer, in the old shape's outline and then in the new one.
    const double gx = (m_ptLastMouse.x() - r.left() + from.left()) * ratio;
    const double gy = (m_ptLastMouse.y() - r.top() + from.top()) * ratio;
    r.moveTo(m_ptLastMouse.x() - static_cast<int32_t>(std::lround(gx - to.left())),
             m_ptLastMouse.y() - static_cast<int32_t>(std::lround(gy - to.top())));
    FitToBounds(r, to);
}

void AssemblyMode::Drop(QPoint at)
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_state.frontend.SetCarrying(false);
    bool onBoard = m_state.areas.board.contains(at);
    if (onBoard && m_state.placementCheck) {
        // Near its place the piece lies there exactly; far from it, it is not placed at all.
        const PlayState::Piece* piece = m_state.PieceAt(m_nDragPiece);
        const bool near = piece && piece->boardShape
            && JudgePlacement(piece->window, m_state.BoardWindow(*piece), kPlacementTolerance) == Placement::AtPlace;
        m_state.MovePiece(m_nDragPiece, near);
        onBoard = near;
    }
    if (m_state.placedCount < m_state.strokeCount)
        ApplyDrop(m_state.userOrder, m_state.placedCount, m_nDragPiece, onBoard);
    if (m_state.placedCount >= m_state.strokeCount) {
        m_state.frontend.SetHintTimer(false);
        Check();
    }
}

void AssemblyMode::EndCarry()
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_state.frontend.SetCarrying(false);
}

void AssemblyMode::SendPiecesHome()
{
    EndCarry();
    m_state.userOrder.clear();
    m_state.placedCount = 0;
    Restart();
}

// ---- The check -------------------------------------------------------------------------

void AssemblyMode::Check()
{
    const std::vector<WrongPosition> wrong = FindWrongPositions(m_state.strokeOrder, m_state.userOrder);
    // Each wrong piece flashes in its inverted colour, one piece after the other; an entry
    // that names no piece is wrong without a flash.
    bool flashes = false;
    for (const WrongPosition& w : wrong) {
        const PlayState::Piece* piece = w.piece >= 1 ? m_state.PieceAt(static_cast<uint32_t>(w.piece)) : nullptr;
        if (!piece)
            continue;
        const uint32_t k = static_cast<uint32_t>(w.piece);
        const QColor colour = piece->geometry.colour;
        for (const FlashStep& step : FlashSequence()) {
            const QColor fill = step.inverted ? InvertColor(colour) : colour;
            m_state.timeline.Then([this, k, fill] { m_state.frontend.FillPiece(k, fill); });
            m_state.timeline.Wait(step.waitMs);
        }
        flashes = true;
    }
    if (flashes)
        m_state.timeline.Run([this, wrong] { FinishCheck(wrong); });
    else
        FinishCheck(wrong);
}

void AssemblyMode::FinishCheck(const std::vector<WrongPosition>& wrong)
{
    m_state.placedCount = 0;
    m_state.userOrder.clear();
    CheckResult r;
    r.mode = Kind();
    r.wrongList = WrongPositionList(wrong);
    r.result = r.wrongList.isEmpty() ? QByteArray("ok") : QByteArray("no");
    for (const WrongPosition& w : wrong)
        r.wrongPositions.push_back(w.position);
    r.demonstrated = m_state.demonstrated;
    r.hint = m_state.hint;
    r.checkEachStroke = m_state.checkEachStroke;
    r.refusedPicks = m_nRefusedPicks;
    r.seconds = m_state.Elapsed();
    m_nRefusedPicks = 0;
    m_state.frontend.CheckDone(r);
}

// ---- Hints and demonstrations ----------------------------------------------------------

uint32_t AssemblyMode::HintTarget() const
{
    return HintContour(m_state.strokeOrder, m_state.placedCount, m_state.strokeCount);
}

void AssemblyMode::DemonstrateFirst(std::function<void()> ready)
{
    RunDemonstration(DemoKind::BeforeCharacter, std::move(ready));
}

void AssemblyMode::Demonstrate()
{
    std::vector<uint32_t> sentHome;
    for (const DemoStep& step : PlanDemonstration(DemoKind::Button, m_state.strokeOrder, m_state.strokeCount))
        if (step.kind == DemoStep::Home)
            sentHome.push_back(static_cast<uint32_t>(step.value));
    RunDemonstration(DemoKind::Button, [this, sentHome] {
        // The pieces sent home are no longer on the board: the child starts the assembly
        // afresh with them. Pieces the stroke order does not name stay where they were.
        for (uint32_t n : sentHome)
            ApplyDrop(m_state.userOrder, m_state.placedCount, n, false);
    });
}

void AssemblyMode::RunDemonstration(DemoKind kind, std::function<void()> done)
{
    const std::vector<DemoStep> steps = PlanDemonstration(kind, m_state.strokeOrder, m_state.strokeCount);
    if (steps.empty())
        return;
    m_state.demonstrated = true;
    m_state.ShowDemonstration(true);
    for (const DemoStep& step : steps) {
        switch (step.kind) {
        case DemoStep::Wait:
            m_state.timeline.Wait(step.value);
            break;
        case DemoStep::ToBoard:
        case DemoStep::Home: {
            const uint32_t n = static_cast<uint32_t>(step.value);
            const bool toBoard = step.kind == DemoStep::ToBoard;
            if (toBoard)
                PlanTravel(n);
            m_state.timeline.Then([this, n, toBoard] { m_state.MovePiece(n, toBoard); });
            break;
        }
        }
    }
    m_state.timeline.Run([this, done = std::move(done)] {
        m_state.ShowDemonstration(false);
        if (done)
            done();
    });
}

void AssemblyMode::PlanTravel(uint32_t n)
{
    const PlayState::Piece* piece = m_state.PieceAt(n);
    if (!piece || m_state.demoTravelMs == 0)
        return;
    // It leaves where it lies when the jump would have come, wears its board shape on the
    // way and lands demoTravelMs later.
    for (const QRect& r : TravelPath(piece->window, m_state.BoardWindow(*piece), m_state.demoTravelMs, kTravelStepMs)) {
        m_state.timeline.Wait(kTravelStepMs);
        m_state.timeline.Then([this, n, r] {
            if (PlayState::Piece* p = m_state.PieceAt(n)) {
                p->window = r;
                p->boardShape = true;
                m_state.frontend.ShowPiece(n, r, true);
            }
        });
    }
    m_state.timeline.Wait(kTravelStepMs);
}

} // namespace Play
