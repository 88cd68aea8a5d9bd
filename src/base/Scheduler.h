#pragma once
// Deferred calls on the user-interface thread. Timed sequences (the demonstration, the
// flashes of a check) run step by step from here instead of blocking the thread, so the
// window keeps painting and answering while they run. Tests pass a scheduler in virtual
// time.
#include <functional>

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Calls fn once, after ms milliseconds, from the event loop. A scheduler holds one
    // pending call: starting another replaces it.
    virtual void Start(int ms, std::function<void()> fn) = 0;
    // Drops the pending call, if any.
    virtual void Stop() = 0;
};
