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

// A field of a /proc/PID file of "Name:  value kB" lines (status, smaps_rollup), in MB.
inline double FieldMb(pid_t pid, const char* file, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    const std::string key = field + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// A field of /proc/PID/status in MB ("VmRSS", "RssAnon", "RssFile"...).
inline double StatusMb(pid_t pid, const std::string& field)
{
    return FieldMb(pid, "status", field);
}

inline double ResidentMb(pid_t pid)
{
    return StatusMb(pid, "VmRSS");
}

// The fields of /proc/PID/stat from the third (the state) on: the second, the command's
// name, may hold spaces.
inline std::vector<std::string> StatFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return out;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    while (rest >> field)
        out.push_back(field);
    return out;
}

// CPU seconds of a process (user and system: fields 14 and 15).
inline double CpuSeconds(pid_t pid)
{
    const std::vector<std::string> f = StatFields(pid);
    if (f.size() < 13)
        return 0;
    return double(std::stoull(f[11]) + std::stoull(f[12])) / double(sysconf(_SC_CLK_TCK));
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

// A field of /proc/PID/smaps_rollup in MB ("Rss", "Pss", "Private_Dirty"...).
inline double RollupMb(pid_t pid, const std::string& field)
{
    return FieldMb(pid, "smaps_rollup", field);
}

// The value of a process's --type= flag; "other" without one.
inline std::string TypeFlag(pid_t pid)
{
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arg;
    while (std::getline(cmdline, arg, '\0'))
        if (arg.rfind("--type=", 0) == 0)
            return arg.substr(7);
    return "other";
}

inline pid_t ParentOf(pid_t pid)
{
    const std::vector<std::string> f = StatFields(pid);
    return f.size() > 1 ? pid_t(std::stol(f[1])) : 0;
}

// What a process is: "program" for this one; the web engine's by their --type= flag
// ("zygote", "gpu-process", "utility"...). A process forked from a zygote keeps the zygote's
// command line: it is a "renderer" when forked from the sandboxed zygote, a "utility" from
// the other one.
inline std::string ProcessKind(pid_t pid)
{
    if (pid == getpid())
        return "program";
    const std::string type = TypeFlag(pid);
    const pid_t parent = ParentOf(pid);
    if (type != "zygote" || parent == getpid())
        return type;
    std::ifstream cmdline("/proc/" + std::to_string(parent) + "/cmdline");
    const std::string parentArgs((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    return parentArgs.find("--no-zygote-sandbox") == std::string::npos ? "renderer" : "utility";
}

// The sizes of one kind of process, summed over the processes of that kind.
struct KindSizes {
    int processes = 0;
    double rss = 0, pss = 0, privateDirty = 0; // MB
};

// This process and the web engine's, by kind.
inline std::map<std::string, KindSizes> SizesByKind()
{
    std::map<std::string, KindSizes> out;
    std::vector<pid_t> all = Descendants(getpid());
    all.insert(all.begin(), getpid());
    for (pid_t p : all) {
        KindSizes& k = out[ProcessKind(p)];
        ++k.processes;
        k.rss += RollupMb(p, "Rss");
        k.pss += RollupMb(p, "Pss");
        k.privateDirty += RollupMb(p, "Private_Dirty");
    }
    return out;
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
