#include "SignalWatchdog.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace SignalWatchdog {

namespace {

// Never destroyed: the thread may still wait on them while the process exits.
struct Shared {
    sem_t signalled;
    sem_t handled;
    sem_t never; // nothing posts it: a timed sleep
    volatile sig_atomic_t signal = 0;
    std::mutex lock; // for restore
    std::function<void()> restore;
};
Shared* g_shared = nullptr;

// Waits up to ms for the semaphore; true when it was posted.
bool TimedWait(sem_t* sem, int ms)
{
    timespec deadline {};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += long(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000L;
    }
    int rc;
    while ((rc = sem_timedwait(sem, &deadline)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

} // namespace

void AfterSignal(int signal, const Limits& limits, const Steps& steps)
{
    if (steps.waitHandled(limits.handledMs) && steps.waitEnded(limits.endedMs))
        return;
    steps.restore();
    steps.end(128 + signal);
}

void SetRestore(std::function<void()> restore)
{
    if (!g_shared)
        return;
    const std::lock_guard<std::mutex> hold(g_shared->lock);
    g_shared->restore = std::move(restore);
}

void Start(const Limits& limits)
{
    if (g_shared)
        return;
    g_shared = new Shared;
    sem_init(&g_shared->signalled, 0, 0);
    sem_init(&g_shared->handled, 0, 0);
    sem_init(&g_shared->never, 0, 0);
    std::thread([limits] {
        // Signals are for the main thread's handler.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        while (sem_wait(&g_shared->signalled) != 0) {
        }
        // The loop may have taken it up before this thread woke: that counts as in time.
        Steps steps;
        steps.waitHandled = [](int ms) { return TimedWait(&g_shared->handled, ms); };
        steps.waitEnded = [](int ms) { return TimedWait(&g_shared->never, ms); };
        steps.restore = [] {
            std::function<void()> restore;
            {
                const std::lock_guard<std::mutex> hold(g_shared->lock);
                restore = g_shared->restore;
            }
            if (restore)
                restore();
        };
        steps.end = [](int code) { _exit(code); };
        AfterSignal(g_shared->signal, limits, steps);
    }).detach();
}

void Signalled(int signal)
{
    if (!g_shared)
        return;
    // The first signal is the one the watchdog times; later ones change nothing.
    if (g_shared->signal == 0) {
        g_shared->signal = signal;
        sem_post(&g_shared->signalled);
    }
}

void Handled()
{
    if (g_shared)
        sem_post(&g_shared->handled);
}

} // namespace SignalWatchdog
