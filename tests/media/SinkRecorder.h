#pragma once
// Records the monitor of the private sound server's null sink with time stamps, so that the
// moment a sound reaches the sink can be compared with the moment it was asked for.
//
// parec runs as a child process; a thread of its own reads its output as soon as it comes,
// so that the arrival of the samples does not wait for an event loop. The monitor streams
// without gaps (silence while nothing plays), so sample i was captured at start + i / rate.
// start is not known directly: every chunk that arrives at time a after n samples in all
// says start <= a - n / rate; the smallest of these bounds is taken. A sample's time stamp
// is thus never earlier than the truth: a latency read off it errs on the long side, by the
// shortest delivery delay of any chunk.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace MediaTest {

class SinkRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 22050;

    SinkRecorder() = default;
    ~SinkRecorder() { Stop(); }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Starts parec on "nullsink.monitor" of the server in PULSE_SERVER; true once the first
    // samples have arrived.
    bool Start()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"parec", "-d", "nullsink.monitor", "--raw",
                                         "--format=s16le", "--rate=" + std::to_string(kRate),
                                         "--channels=1", "--latency-msec=5"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&m_pid, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            m_pid = -1;
            return false;
        }
        m_fd = fds[0];
        m_reader = std::thread([this] { Read(); });
        // The monitor delivers at once; a bounded wait for a process to come up.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until) {
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_pcm.size() >= 2)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Ends the recording: the samples stay for the queries below.
    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // The time stamp of the first sample at or after from whose magnitude reaches threshold
    // (of 32768), or nothing if none has come yet.
    std::optional<Clock::time_point> FirstSoundAfter(Clock::time_point from, int threshold) const
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_haveStart)
            return std::nullopt;
        const auto offset = std::chrono::duration<double>(from - m_start).count();
        size_t i = offset <= 0 ? 0 : static_cast<size_t>(offset * kRate);
        const size_t n = m_pcm.size() / 2;
        for (; i < n; ++i) {
            int16_t s;
            std::memcpy(&s, m_pcm.data() + 2 * i, 2);
            if (std::abs(int(s)) >= threshold)
                return m_start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(double(i) / kRate));
        }
        return std::nullopt;
    }

    // Waits (really: this is a measurement, not a test's own clock) until a sound after from
    // has arrived, at most timeout; its delay after from in milliseconds, or a negative value.
    double WaitForSoundAfter(Clock::time_point from, int threshold,
                             std::chrono::milliseconds timeout) const
    {
        const auto until = Clock::now() + timeout;
        while (true) {
            if (auto t = FirstSoundAfter(from, threshold))
                return std::chrono::duration<double, std::milli>(*t - from).count();
            if (Clock::now() >= until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Whether the last ms of the recording are all below threshold (nothing plays now).
    bool QuietFor(int ms, int threshold) const
    {
        std::lock_guard<std::mutex> g(m_lock);
        const size_t n = m_pcm.size() / 2;
        const size_t want = static_cast<size_t>(ms) * kRate / 1000;
        if (n < want)
            return false;
        for (size_t i = n - want; i < n; ++i) {
            int16_t s;
            std::memcpy(&s, m_pcm.data() + 2 * i, 2);
            if (std::abs(int(s)) >= threshold)
                return false;
        }
        return true;
    }

    // The samples so far (signed 16-bit, mono) and the time stamp of the first.
    std::vector<char> Samples(Clock::time_point* start = nullptr) const
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (start)
            *start = m_start;
        return m_pcm;
    }

private:
    void Read()
    {
        char buffer[4096];
        while (true) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            const auto arrived = Clock::now();
            std::lock_guard<std::mutex> g(m_lock);
            m_pcm.insert(m_pcm.end(), buffer, buffer + got);
            const auto bound = arrived - std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(double(m_pcm.size() / 2) / kRate));
            if (!m_haveStart || bound < m_start) {
                m_start = bound;
                m_haveStart = true;
            }
        }
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::vector<char> m_pcm;
    Clock::time_point m_start;
    bool m_haveStart = false;
};

} // namespace MediaTest
