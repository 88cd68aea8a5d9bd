#pragma once
// What the benchmarks read of a process and its children from /proc: resident sizes and
// CPU time, for the program and for the web engine's processes it started.
#include <sys/types.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ProcStats {

// A field of /proc/PID/status in MB ("VmRSS", "RssAnon", "RssFile"...).
inline double StatusMb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = field + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

inline double ResidentMb(pid_t pid)
{
    return StatusMb(pid, "VmRSS");
}

// CPU seconds of a process (user and system).
inline double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

inline std::vector<pid_t> Descendants(pid_t pid)
{
    std::vector<pid_t> out;
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child;
    while (children >> child) {
        out.push_back(child);
        for (pid_t c : Descendants(child))
            out.push_back(c);
    }
    return out;
}

// The web engine's processes: every descendant of this one.
inline double ChildrenCpuSeconds()
{
    double total = 0;
    for (pid_t p : Descendants(getpid()))
        total += CpuSeconds(p);
    return total;
}

// A field of /proc/PID/status summed over the web engine's processes.
inline double ChildrenStatusMb(const std::string& field)
{
    double total = 0;
    for (pid_t p : Descendants(getpid()))
        total += StatusMb(p, field);
    return total;
}

inline double ChildrenResidentMb()
{
    return ChildrenStatusMb("VmRSS");
}


// A process's kind: "program" for this one, else the web engine's --type= of its command line.
inline std::string ProcessKind(pid_t pid)
{
    if (pid == getpid())
        return "program";
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arg;
    while (std::getline(cmdline, arg, '\0'))
        if (arg.rfind("--type=", 0) == 0)
            return arg.substr(7);
    return "other";
}

// CPU nanoseconds of every thread of this process and of its descendants, keyed by thread id,
// with "kind/thread name" as its label (schedstat: finer than the clock ticks of stat).
struct ThreadTimes {
    std::map<pid_t, std::pair<std::string, double>> threads;
};

inline ThreadTimes TreeThreadTimes()
{
    ThreadTimes out;
    std::vector<pid_t> pids = Descendants(getpid());
    pids.insert(pids.begin(), getpid());
    for (pid_t p : pids) {
        const std::string kind = ProcessKind(p);
        const std::string dir = "/proc/" + std::to_string(p) + "/task";
        DIR* d = opendir(dir.c_str());
        if (!d)
            continue;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream comm(dir + "/" + e->d_name + "/comm");
            std::ifstream sched(dir + "/" + e->d_name + "/schedstat");
            std::string name;
            double ns = 0;
            std::getline(comm, name);
            if (sched >> ns)
                out.threads[pid_t(std::stol(e->d_name))] = {kind + "/" + name, ns};
        }
        closedir(d);
    }
    return out;
}

// Milliseconds of CPU per label between two samples (a thread that came in between counts
// from zero; one that ended is lost).
inline std::map<std::string, double> ThreadMsBetween(const ThreadTimes& from, const ThreadTimes& to)
{
    std::map<std::string, double> ms;
    for (const auto& [tid, entry] : to.threads) {
        const auto before = from.threads.find(tid);
        const double start = before != from.threads.end() && before->second.first == entry.first ? before->second.second : 0;
        ms[entry.first] += (entry.second - start) / 1e6;
    }
    return ms;
}

} // namespace ProcStats
