#pragma once
// What the benchmarks read of a process and its children from /proc: resident sizes and
// CPU time, for the program and for the web engine's processes it started.
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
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

} // namespace ProcStats
