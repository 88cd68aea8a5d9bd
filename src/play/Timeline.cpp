#include "Timeline.h"

#include "Scheduler.h"

namespace Play {

void Timeline::Wait(int ms)
{
    if (ms > 0)
        m_steps.push_back({ms, nullptr});
}

void Timeline::Then(std::function<void()> step)
{
    m_steps.push_back({0, std::move(step)});
}

void Timeline::Run(std::function<void()> done)
{
    m_done = std::move(done);
    m_next = 0;
    m_running = true;
    ++m_generation;
    Continue();
}

void Timeline::Cancel()
{
    if (!m_running && m_steps.empty())
        return;
    m_scheduler.Stop();
    m_steps.clear();
    m_next = 0;
    m_done = nullptr;
    m_running = false;
    ++m_generation;
}

void Timeline::Continue()
{
    const unsigned generation = m_generation;
    while (m_next < m_steps.size()) {
        const Step step = m_steps[m_next++]; // a copy: the step may rebuild the list
        if (step.waitMs > 0) {
            m_scheduler.Start(step.waitMs, [this, generation] {
                if (generation == m_generation)
                    Continue();
            });
            return;
        }
        if (step.action)
            step.action();
        // A step may have cancelled the sequence (or started another one).
        if (generation != m_generation)
            return;
    }
    m_steps.clear();
    m_next = 0;
    m_running = false;
    std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done();
}

} // namespace Play
