#pragma once
// One way of playing a character over the engine's shared PlayState: assembling it from
// pieces (AssemblyMode) or writing it stroke by stroke (WritingMode). The engine holds both
// and passes every call to the one the writing switch chose, so neither branches on the
// mode. The input a mode has no use for is ignored by these defaults: a written character
// has no piece to carry, an assembled one no stroke to draw.
#include "Frontend.h"

#include <QPoint>
#include <QPolygonF>

#include <cstdint>
#include <functional>

namespace Play {

class PlayMode {
public:
    virtual ~PlayMode() = default;

    virtual Mode Kind() const = 0;
    // The mode's own state for a new play of the character, with no effect on the screen.
    virtual void Reset() = 0;
    // A new character was loaded, its pieces at home in their tray shapes.
    virtual void Loaded() = 0;
    // The character afresh: as Loaded, from wherever the play of it was.
    virtual void Restart() = 0;
    // The engine turns to the other mode: nothing of this one stays on the screen.
    virtual void Leave() { Abort(); }
    // A running sequence and a carry end at once.
    virtual void Abort() = 0;
    // A sequence holds the screen: input is ignored.
    virtual bool Busy() const = 0;
    // The demonstration a new character starts with; `ready` when it is over.
    virtual void DemonstrateFirst(std::function<void()> ready) = 0;
    // The demonstration button (the engine has checked nothing runs or is carried).
    virtual void Demonstrate() = 0;
    // The contour the hint outlines now, 0 for none.
    virtual uint32_t HintTarget() const = 0;

    // ---- Carrying pieces (see Engine) ------------------------------------------------------
    virtual int Pick(uint32_t /*n*/, QPoint /*at*/) { return -1; }
    virtual void Move(QPoint /*to*/) {}
    virtual void Drop(QPoint /*at*/) {}
    virtual void EndCarry() {}
    virtual void SendPiecesHome() {}
    virtual bool Carrying() const { return false; }
    virtual uint32_t CarriedPiece() const { return 0; }

    // ---- Writing strokes (see Engine) ------------------------------------------------------
    virtual bool BeginStroke() { return false; }
    virtual void WriteStroke(const QPolygonF& /*drawn*/) {}
    virtual int Refusals() const { return 0; }
};

} // namespace Play
