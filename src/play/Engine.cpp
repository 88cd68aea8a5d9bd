#include "Engine.h"

#include "Clock.h"

#include <algorithm>

namespace Play {

Engine::Engine(Frontend& frontend, Scheduler& scheduler, Clock& clock)
    : m_state(frontend, scheduler, clock), m_hintColours(static_cast<uint32_t>(clock.Now()))
{
}

// ---- The character ---------------------------------------------------------------------

void Engine::Load(const Areas& areas, const QByteArray& strokeOrder, std::vector<PieceGeometry> pieces)
{
    Abort();
    m_state.areas = areas;
    m_state.pieces.clear();
    m_state.pieces.reserve(pieces.size());
    for (PieceGeometry& g : pieces)
        m_state.pieces.push_back(PlayState::Piece{g, g.home, false});
    m_state.strokeCount = static_cast<uint32_t>(m_state.pieces.size());
    m_state.strokeOrder = strokeOrder;
    ResetPlay();
    m_mode->Loaded();
}

void Engine::ResetPlay()
{
    m_state.ResetPlay();
    m_assembly.Reset();
    m_writing.Reset();
}

void Engine::Begin()
{
    auto ready = [this] {
        if (m_state.hint)
            m_state.frontend.SetHintTimer(true);
        m_state.frontend.CharacterReady();
    };
    if (m_bDemoFirst)
        m_mode->DemonstrateFirst(ready);
    else
        ready();
}

// ---- Input -----------------------------------------------------------------------------

int Engine::Pick(uint32_t n, QPoint at)
{
    return Busy() ? -1 : m_mode->Pick(n, at);
}

void Engine::Move(QPoint to)
{
    m_mode->Move(to);
}

void Engine::Drop(QPoint at)
{
    m_mode->Drop(at);
}

void Engine::EndCarry()
{
    m_mode->EndCarry();
}

void Engine::HintTick()
{
    // A sequence holds the screen: no hint is drawn until it ends.
    if (Busy())
        return;
    const QColor colour = m_hintColours.NextColour();
    m_state.frontend.ShowHint(HintTarget(), colour);
}

void Engine::Demonstrate()
{
    if (Busy() || Carrying())
        return;
    m_mode->Demonstrate();
}

void Engine::SendPiecesHome()
{
    if (!Busy())
        m_mode->SendPiecesHome();
}

bool Engine::BeginStroke()
{
    return !Busy() && m_mode->BeginStroke();
}

void Engine::WriteStroke(const QPolygonF& drawn)
{
    if (!Busy())
        m_mode->WriteStroke(drawn);
}

void Engine::Abort()
{
    m_mode->Abort();
}

void Engine::SetFrameInterval(double ms)
{
    m_state.frameMs = ms > 0 ? std::clamp(ms, 4.0, 50.0) : kDefaultFrameMs;
}

// ---- Switches --------------------------------------------------------------------------

bool Engine::IsOn(Switch which) const
{
    switch (which) {
    case Switch::CheckEachStroke:
        return m_state.checkEachStroke;
    case Switch::Hint:
        return m_state.hint;
    case Switch::DemoFirst:
        return m_bDemoFirst;
    case Switch::Music:
        return m_bMusicOn;
    case Switch::Writing:
        return m_mode->Kind() == Mode::Writing;
    }
    return false;
}

void Engine::Set(Switch which, bool on)
{
    switch (which) {
    case Switch::CheckEachStroke:
        m_state.checkEachStroke = on;
        break;
    case Switch::Hint:
        m_state.hint = on;
        break;
    case Switch::DemoFirst:
        m_bDemoFirst = on;
        break;
    case Switch::Music:
        m_bMusicOn = on;
        break;
    case Switch::Writing:
        m_mode = on ? static_cast<PlayMode*>(&m_writing) : &m_assembly;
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
        m_state.hint = !m_state.hint;
        m_state.frontend.SwitchChanged(Switch::Hint, m_state.hint);
        if (m_state.hint)
            m_hintColours.Seed(static_cast<uint32_t>(m_state.clock.Now()));
        m_state.frontend.SetHintTimer(m_state.hint);
        break;
    case Switch::DemoFirst:
        m_bDemoFirst = !m_bDemoFirst;
        m_state.frontend.SwitchChanged(Switch::DemoFirst, m_bDemoFirst);
        break;
    case Switch::Music:
        ToggleMusic();
        break;
    case Switch::Writing: {
        // The character starts afresh in the other mode; nothing of the one left stays.
        PlayMode& left = *m_mode;
        Set(Switch::Writing, !IsOn(Switch::Writing));
        m_state.frontend.SwitchChanged(Switch::Writing, IsOn(Switch::Writing));
        left.Leave();
        ResetPlay();
        m_mode->Restart();
        Begin();
        break;
    }
    }
}

void Engine::ToggleCheckEachStroke()
{
    Frontend& screen = m_state.frontend;
    if (!m_state.checkEachStroke) {
        // The feedback sounds and the background music never play together.
        m_state.checkEachStroke = true;
        screen.SwitchChanged(Switch::CheckEachStroke, true);
        m_bMusicBeforeCheckEach = m_bMusicOn;
        screen.SetMusicPlaying(false);
        m_bMusicOn = false;
        screen.SwitchChanged(Switch::Music, false);
        return;
    }
    m_state.checkEachStroke = false;
    screen.SwitchChanged(Switch::CheckEachStroke, false);
    // The music comes back only if the mode had silenced it.
    if (m_bMusicBeforeCheckEach) {
        m_bMusicOn = true;
        screen.SwitchChanged(Switch::Music, true);
        screen.SetMusicPlaying(true);
    }
    m_bMusicBeforeCheckEach = false;
    screen.StopFeedback();
}

void Engine::ToggleMusic()
{
    Frontend& screen = m_state.frontend;
    if (m_bMusicOn) {
        m_bMusicOn = false;
        screen.SwitchChanged(Switch::Music, false);
        screen.SetMusicPlaying(false);
        return;
    }
    m_bMusicOn = true;
    screen.SwitchChanged(Switch::Music, true);
    screen.SetMusicPlaying(true);
    if (m_state.checkEachStroke) {
        m_state.checkEachStroke = false;
        m_bMusicBeforeCheckEach = false;
    }
    screen.SwitchChanged(Switch::CheckEachStroke, false);
    screen.StopFeedback();
}

// ---- Pieces ----------------------------------------------------------------------------

QRect Engine::PieceWindow(uint32_t n) const
{
    const PlayState::Piece* piece = m_state.PieceAt(n);
    return piece ? piece->window : QRect();
}

bool Engine::PieceInBoardShape(uint32_t n) const
{
    const PlayState::Piece* piece = m_state.PieceAt(n);
    return piece && piece->boardShape;
}

} // namespace Play
