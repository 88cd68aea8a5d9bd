#include "FeedbackEffects.h"

#include "Scheduler.h"

#include <algorithm>

int FeedbackEffects::Duration(Effect e)
{
    switch (e) {
    case Effect::Celebration:
        return kCelebrationMs;
    case Effect::Pulse:
        return kPulseMs;
    case Effect::Refusal:
        return kRefusalMs;
    }
    return 0;
}

FeedbackEffects::FeedbackEffects(Scheduler& scheduler) : m_scheduler(scheduler) {}

void FeedbackEffects::Start(Effect e, int subject)
{
    Stop(e);
    m_state[Index(e)] = State{true, subject, 0};
    Tell(e, true);
    Schedule();
}

void FeedbackEffects::Stop(Effect e)
{
    State& s = m_state[Index(e)];
    if (!s.running)
        return;
    s.running = false;
    Tell(e, false);
}

void FeedbackEffects::StopAll()
{
    for (Effect e : {Effect::Celebration, Effect::Pulse, Effect::Refusal})
        Stop(e);
    if (m_scheduled)
        m_scheduler.Stop();
    m_scheduled = false;
}

void FeedbackEffects::Schedule()
{
    // The next tick, or sooner the end of an effect: each ends when its time is up.
    int delay = kTickMs;
    for (const State& s : m_state)
        if (s.running)
            delay = std::min(delay, Duration(static_cast<Effect>(&s - m_state)) - s.elapsed);
    delay = std::max(delay, 1);
    if (m_scheduled && delay >= m_delay)
        return;
    m_scheduled = true;
    m_delay = delay;
    m_scheduler.Start(delay, [this, delay] { Tick(delay); });
}

void FeedbackEffects::Tick(int ms)
{
    m_scheduled = false;
    bool any = false;
    for (Effect e : {Effect::Celebration, Effect::Pulse, Effect::Refusal}) {
        State& s = m_state[Index(e)];
        if (!s.running)
            continue;
        s.elapsed += ms;
        if (s.elapsed >= Duration(e)) {
            s.running = false;
            Tell(e, false);
        } else {
            Tell(e, true);
            any = true;
        }
    }
    if (any)
        Schedule();
}

void FeedbackEffects::Tell(Effect e, bool running)
{
    if (changed)
        changed(e, m_state[Index(e)].subject, running);
}
