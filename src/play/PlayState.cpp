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

QRect PlayState::BoardWindow(const Piece& piece) const
{
    return BoardPlace(areas.board, piece.geometry.boardBounds, areas.boardOffset)
        .adjusted(0, 0, kPieceMargin, kPieceMargin);
}

void PlayState::MovePiece(uint32_t n, bool toBoard)
{
    Piece* piece = PieceAt(n);
    if (!piece)
        return; // a stroke number the font has no contour for moves nothing
    piece->window = toBoard ? BoardWindow(*piece) : piece->geometry.home.adjusted(0, 0, kPieceMargin, kPieceMargin);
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
