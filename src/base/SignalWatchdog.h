#pragma once
// The last line of defence when the program is asked to end: a termination signal that the
// event loop has not taken up within two seconds (the main thread is stuck in a system
// call, say), or whose exit sequence has not ended the process within ten more, puts the
// display mode back and ends the process from a thread of its own.
#include <functional>

namespace SignalWatchdog {

struct Limits {
    int handledMs = 2000; // for the event loop to take the signal up
    int endedMs = 10000;  // for the exit sequence after that
};

// What the watchdog does after a signal, with its waits given: waitHandled(ms) is true when
// the event loop took the signal up within ms, waitEnded(ms) when the process ended within
// ms (it never returns then). Otherwise restore() runs and end(128 + signal) ends it.
struct Steps {
    std::function<bool(int ms)> waitHandled;
    std::function<bool(int ms)> waitEnded;
    std::function<void()> restore;
    std::function<void(int code)> end;
};
void AfterSignal(int signal, const Limits& limits, const Steps& steps);

// Starts the watchdog's thread. Call once, before the signal handlers can run.
void Start(const Limits& limits = {});
// What puts the display mode back (none at first: nothing was switched). It runs on the
// watchdog's thread, so it must use a connection of its own.
void SetRestore(std::function<void()> restore);
// From the signal handler (async-signal-safe): a signal arrived.
void Signalled(int signal);
// From the event loop: the signal was taken up.
void Handled();

} // namespace SignalWatchdog
