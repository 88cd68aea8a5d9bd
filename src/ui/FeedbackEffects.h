#pragma once
// The short visible answers to the child's play, as state in time: the celebration of a
// right character, the pulse of the button that leads on, and the flash of a piece that
// stroke-by-stroke mode refused. Each runs for a fixed time on a scheduler of its own (none
// holds up the play or its input); whoever draws them reads the state when told it
// changed. No widget.
#include <functional>

class Scheduler;

class FeedbackEffects {
public:
    enum class Effect { Celebration, Pulse, Refusal };
    static constexpr int kEffects = 3;
    static constexpr int kTickMs = 40;
    static constexpr int kCelebrationMs = 1800;
    static constexpr int kPulseMs = 3000;
    static constexpr int kRefusalMs = 300;
    static int Duration(Effect e);

    explicit FeedbackEffects(Scheduler& scheduler);
    FeedbackEffects(const FeedbackEffects&) = delete;
    FeedbackEffects& operator=(const FeedbackEffects&) = delete;

    // Starts an effect about `subject` (a button's index, a piece's number); one already
    // running ends first, so each effect has one subject at a time.
    void Start(Effect e, int subject = 0);
    void Stop(Effect e);
    void StopAll();
    bool Running(Effect e) const { return m_state[Index(e)].running; }
    int Subject(Effect e) const { return m_state[Index(e)].subject; }
    // Milliseconds since the effect started.
    int Elapsed(Effect e) const { return m_state[Index(e)].elapsed; }

    // Called at a start, at every tick and at the end (running false), with the effect's
    // subject.
    std::function<void(Effect, int subject, bool running)> changed;

private:
    struct State {
        bool running = false;
        int subject = 0;
        int elapsed = 0;
    };
    static int Index(Effect e) { return static_cast<int>(e); }
    void Tick(int ms);
    void Schedule();
    void Tell(Effect e, bool running);

    Scheduler& m_scheduler;
    State m_state[kEffects];
    bool m_scheduled = false;
    int m_delay = 0; // of the tick scheduled
};
