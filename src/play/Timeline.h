#pragma once
// A sequence of steps and waits run from the event loop: each wait hands control back to
// the loop and the scheduler calls the next step when it is due. Steps between two waits
// run together, at once.
#include <functional>
#include <vector>

class Scheduler;

namespace Play {

class Timeline {
public:
    explicit Timeline(Scheduler& scheduler) : m_scheduler(scheduler) {}
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Building a sequence (only while none runs).
    void Wait(int ms);
    void Then(std::function<void()> step);

    // Runs the sequence built so far; done is called after its last step. A sequence without
    // waits has run completely when Run returns.
    void Run(std::function<void()> done);
    // Drops the rest of the running sequence, done included.
    void Cancel();
    bool Running() const { return m_running; }

private:
    struct Step {
        int waitMs; // > 0: a wait; otherwise run `action`
        std::function<void()> action;
    };
    void Continue();

    Scheduler& m_scheduler;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::function<void()> m_done;
    bool m_running = false;
    unsigned m_generation = 0; // tells a step of a cancelled sequence from the current one
};

} // namespace Play
