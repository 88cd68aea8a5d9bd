#include "PlayState.h"

#include "Clock.h"

namespace Play {

PlayState::PlayState(Frontend& screen, Scheduler& scheduler, Clock& time)
    : frontend(screen), clock(time), timeline(scheduler)
{
}

PlayState::Piece* PlayState::PieceAt(uint32_t n)
{
    return n >= 1 && n <= pieces.size() ? &pieces[n - 1] : nullptr;
}

const PlayState::Piece* PlayState::PieceAt(uint32_t n) const
{
    return n >= 1 && n <= pieces.size() ? &pieces[n - 1] : nullptr;
}

RECT PlayState::BoardWindow(const Piece& piece) const
{
    const RECT t = BoardPlace(areas.board, piece.geometry.boardBounds, areas.boardOffset);
    return RECT{t.left, t.top, t.right + kPieceMargin, t.bottom + kPieceMargin};
}

void PlayState::MovePiece(uint32_t n, bool toBoard)
{
    Piece* piece = PieceAt(n);
    if (!piece)
        return; // a stroke number the font has no contour for moves nothing
    const RECT& h = piece->geometry.home;
    piece->window = toBoard ? BoardWindow(*piece) : RECT{h.left, h.top, h.right + kPieceMargin, h.bottom + kPieceMargin};
    piece->boardShape = toBoard;
    frontend.ShowPiece(n, piece->window, toBoard);
}

void PlayState::ShowDemonstration(bool running)
{
    if (demoShowing == running)
        return;
    demoShowing = running;
    frontend.DemonstrationShown(running);
}

void PlayState::ResetPlay()
{
    userOrder.clear();
    placedCount = 0;
    demonstrated = false;
    StartTiming();
}

void PlayState::StartTiming()
{
    loadTime = static_cast<long long>(clock.Now());
}

long long PlayState::Elapsed() const
{
    return static_cast<long long>(clock.Now()) - loadTime;
}

} // namespace Play
