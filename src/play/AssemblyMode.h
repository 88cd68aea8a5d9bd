#pragma once
// Assembling a character: the child carries each piece from the tray to its place on the
// board; the last piece on the board runs the check of the order, and the wrong pieces
// flash. The demonstration moves every piece to its board place in stroke order, then home.
#include "PlayMode.h"
#include "PlayRules.h"

#include <vector>

namespace Play {

struct PlayState;

class AssemblyMode final : public PlayMode {
public:
    explicit AssemblyMode(PlayState& state) : m_state(state) {}

    Mode Kind() const override { return Mode::Assembly; }
    void Reset() override;
    void Loaded() override {}
    void Restart() override;
    void Abort() override;
    bool Busy() const override;
    void DemonstrateFirst(std::function<void()> ready) override;
    void Demonstrate() override;
    uint32_t HintTarget() const override;

    int Pick(uint32_t n, QPoint at) override;
    void Move(QPoint to) override;
    void Drop(QPoint at) override;
    void EndCarry() override;
    void SendPiecesHome() override;
    bool Carrying() const override { return m_bDragging; }
    uint32_t CarriedPiece() const override { return m_nDragPiece; }

private:
    // A carried window r of a piece changes from contour bounds `from` to `to`; ratio is
    // the new outline's size over the old one's (0: r keeps its top-left corner).
    void Reshape(QRect& r, const QRect& from, const QRect& to, double ratio) const;
    // The steps that glide piece n to its board place when gliding is on.
    void PlanTravel(uint32_t n);
    void Check();
    void FinishCheck(const std::vector<WrongPosition>& wrong);
    void RunDemonstration(DemoKind kind, std::function<void()> done);

    PlayState& m_state;
    bool m_bDragging = false;
    uint32_t m_nDragPiece = 0;
    QPoint m_ptLastMouse;
    int m_nRefusedPicks = 0; // for the record of the check
};

} // namespace Play
