// A child clicking through a lesson: the whole main window, its character buttons clicked
// with the mouse at a steady pace (120 ms by default), the web panel on the built-in site or
// on a web host on 127.0.0.1. Prints, after a warm-up of 100 changes, the growth of the
// program's and of the web engine's resident size per 1,000 changes, and the CPU time per
// change of this process and of the web engine's processes less what the same time costs while
// idle (last, also by process kind and thread name), and the growth of the lowest sizes
// between the first and the last third of the run (the engine's collector makes its processes
// swing). Needs an X server; the voice is left out. The same for each kind of process (this
// one, the engine's renderer, GPU, utility and zygote processes) by proportional and private
// dirty size, as the lines "by process" show.
//   bench_clicks [CHANGES [builtin|host|none [PACE_MS]]]   (default 1100, builtin, 120)
//   none: the same clicks with the web panel closed, the floor of a change's cost.
#include "LessonButton.h"
#include "WebPanel.h"
#include "BenchWindow.h"
#include "MainWindow.h"
#include "ProcStats.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>

using namespace ProcStats;

namespace {

constexpr int kWarmUp = 100;

struct Sample {
    double program = 0;  // resident MB
    double anonymous = 0;
    double engine = 0;
    double engineAnonymous = 0;
    double cpu = 0;      // seconds, this process
    double engineCpu = 0;
    qint64 wallMs = 0;
};

Sample Take(const QElapsedTimer& clock)
{
    return {ResidentMb(getpid()), StatusMb(getpid(), "RssAnon"), ChildrenResidentMb(),
            ChildrenStatusMb("RssAnon"), CpuSeconds(getpid()), ChildrenCpuSeconds(), clock.elapsed()};
}

// The renderer's JavaScript heap as the page shown sees it (exact with the engine's flag
// --enable-precise-memory-info, else rounded), in MB: used and total; -1 without an answer.
std::pair<double, double> JsHeapMb(WebPanel& panel)
{
    std::pair<double, double> out{-1, -1};
    bool done = false;
    panel.page()->runJavaScript(
        QStringLiteral("performance.memory ? [performance.memory.usedJSHeapSize, performance.memory.totalJSHeapSize] : []"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
            const QVariantList l = v.toList();
            if (l.size() == 2)
                out = {l[0].toDouble() / 1048576.0, l[1].toDouble() / 1048576.0};
            done = true;
        });
    (void)QTest::qWaitFor([&] { return done; }, 2000);
    return out;
}

// The kinds' sizes on one line.
void PrintKinds(const std::map<std::string, KindSizes>& kinds)
{
    std::printf("    by process (RSS/PSS/private dirty MB):");
    for (const auto& [kind, k] : kinds)
        std::printf(" %s%s %.1f/%.1f/%.1f", kind.c_str(), k.processes > 1 ? ("×" + std::to_string(k.processes)).c_str() : "",
                    k.rss, k.pss, k.privateDirty);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(kWarmUp + 100, std::atoi(argv[1])) : 1100;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray("builtin");
    const bool useHost = mode == "host";
    const int paceMs = argc > 3 ? std::max(10, std::atoi(argv[3])) : 120;

    BenchWindow window(useHost);
    if (!window.Started())
        return 1;
    MainWindow& dlg = *window.dlg;
    QTest::qWait(2000); // the start page
    if (mode == "none") {
        dlg.web().destroy();
        QTest::qWait(2000); // the engine's processes end
    }

    QElapsedTimer clock;
    clock.start();
    // What the window costs while nobody clicks (the hint's blinking, the music's buffer).
    const Sample idle0 = Take(clock);
    const ThreadTimes idleThreads0 = TreeThreadTimes();
    QTest::qWait(3000);
    const Sample idle1 = Take(clock);
    const std::map<std::string, double> idleThreadMs = ThreadMsBetween(idleThreads0, TreeThreadTimes());
    const double idleCpuPerMs = (idle1.cpu - idle0.cpu) / double(idle1.wallMs - idle0.wallMs);
    const double idleEngineCpuPerMs = (idle1.engineCpu - idle0.engineCpu) / double(idle1.wallMs - idle0.wallMs);

    std::printf("bench_clicks: %d clicks on the character buttons %d ms apart, web panel on %s\n",
                changes, paceMs,
                useHost ? "a web host on 127.0.0.1" : mode == "none" ? "(none: closed)" : "the built-in site");
    Sample warm;
    ThreadTimes warmThreads;
    Sample mark = Take(clock);
    int markAt = 0; // the change of mark
    // The web engine's processes grow and shrink as their collector runs: the highest and
    // lowest marks after the warm-up show whether they only swing or keep growing.
    double engineHigh = 0, engineLow = 1e12;
    // Every kEvery changes after the warm-up: the lows of the first and of the last third tell
    // what is kept, whatever the phase of the collector at the last sample.
    constexpr int kEvery = 25;
    std::vector<std::pair<double, double>> lows; // program, web engine
    std::vector<std::map<std::string, KindSizes>> kindLows;
    std::map<std::string, KindSizes> kindsWarm;
    for (int i = 1; i <= changes; ++i) {
        LessonButton& button = dlg.lessons().button(i % dlg.lessons().buttonCount());
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::qWait(paceMs);
        if (i > kWarmUp && (i - kWarmUp) % kEvery == 0) {
            lows.emplace_back(ResidentMb(getpid()), ChildrenResidentMb());
            kindLows.push_back(SizesByKind());
        }
        if (i == kWarmUp || i % 250 == 0 || i == changes) {
            const Sample s = Take(clock);
            const int n = i - markAt;
            const double ms = double(s.wallMs - mark.wallMs);
            std::printf("  after %5d: program %6.1f MB (anonymous %6.1f), web engine %6.1f MB; last %d: "
                        "%.2f ms CPU per change here + %.2f ms in the web engine, beyond idle\n",
                        i, s.program, s.anonymous, s.engine, n,
                        1000 * (s.cpu - mark.cpu - idleCpuPerMs * ms) / n,
                        1000 * (s.engineCpu - mark.engineCpu - idleEngineCpuPerMs * ms) / n);
            const std::map<std::string, KindSizes> kinds = SizesByKind();
            PrintKinds(kinds);
            // What this process's allocator holds for its callers: flat while nothing is kept.
            const struct mallinfo2 mi = mallinfo2();
            std::printf("    this process's allocator: %.2f MB in use, %.2f MB free in its arenas\n",
                        double(mi.uordblks + mi.hblkhd) / 1048576.0, double(mi.fordblks) / 1048576.0);
            if (dlg.web().panel()) {
                const auto [used, total] = JsHeapMb(*dlg.web().panel());
                std::printf("    JavaScript heap of the page shown: %.2f MB used of %.2f MB\n", used, total);
            }
            std::fflush(stdout);
            if (i == kWarmUp) {
                warm = s;
                warmThreads = TreeThreadTimes();
                kindsWarm = kinds;
            } else {
                engineHigh = std::max(engineHigh, s.engine);
                engineLow = std::min(engineLow, s.engine);
            }
            mark = s;
            markAt = i;
        }
    }
    const Sample end = Take(clock);
    const std::map<std::string, double> threadMs = ThreadMsBetween(warmThreads, TreeThreadTimes());
    const double per1000 = 1000.0 / (changes - kWarmUp);
    const size_t third = lows.size() / 3;
    auto low = [&](size_t from, size_t to, auto member) {
        double m = 1e12;
        for (size_t k = from; k < to; ++k)
            m = std::min(m, lows[k].*member);
        return m;
    };
    using Pair = std::pair<double, double>;
    // The thirds' middles lie two thirds of the run apart.
    const double lowsPer1000 = 1000.0 / (2.0 * third * kEvery);
    const double programLows = (low(lows.size() - third, lows.size(), &Pair::first) - low(0, third, &Pair::first)) * lowsPer1000;
    const double engineLows = (low(lows.size() - third, lows.size(), &Pair::second) - low(0, third, &Pair::second)) * lowsPer1000;
    const double ms = double(end.wallMs - warm.wallMs);
    std::printf("RESULT %s: growth per 1,000 changes after the warm-up: program %+.2f MB (anonymous "
                "%+.2f), web engine %+.2f MB (anonymous %+.2f); CPU per change beyond idle: %.2f ms here + %.2f ms web "
                "engine = %.2f ms (idle: %.2f%% + %.2f%% of a core); web engine after the warm-up "
                "between %.1f and %.1f MB; lows of the first and last third: program %+.2f MB, web engine "
                "%+.2f MB per 1,000 changes\n",
                mode.constData(), (end.program - warm.program) * per1000,
                (end.anonymous - warm.anonymous) * per1000, (end.engine - warm.engine) * per1000,
                (end.engineAnonymous - warm.engineAnonymous) * per1000,
                1000 * (end.cpu - warm.cpu - idleCpuPerMs * ms) / (changes - kWarmUp),
                1000 * (end.engineCpu - warm.engineCpu - idleEngineCpuPerMs * ms) / (changes - kWarmUp),
                1000 * (end.cpu - warm.cpu + end.engineCpu - warm.engineCpu - (idleCpuPerMs + idleEngineCpuPerMs) * ms)
                    / (changes - kWarmUp),
                100 * 1000 * idleCpuPerMs, 100 * 1000 * idleEngineCpuPerMs, engineLow, engineHigh, programLows,
                engineLows);
    // Where a change's CPU goes: each process kind's threads of one name together, beyond idle.
    std::vector<std::pair<double, std::string>> byThread;
    const double idleMs = double(idle1.wallMs - idle0.wallMs);
    for (const auto& [label, total] : threadMs) {
        const auto idle = idleThreadMs.find(label);
        const double idleRate = idle != idleThreadMs.end() ? idle->second / idleMs : 0;
        const double perChange = (total - idleRate * ms) / (changes - kWarmUp);
        if (perChange >= 0.02)
            byThread.emplace_back(perChange, label);
    }
    std::sort(byThread.rbegin(), byThread.rend());
    std::printf("  per change beyond idle, by process and thread:");
    for (const auto& [perChange, label] : byThread)
        std::printf(" %s %.2f;", label.c_str(), perChange);
    std::printf(" ms\n");
    // By kind: the growth from the warm-up to the end, and of the lows of the thirds.
    const std::map<std::string, KindSizes> kindsEnd = SizesByKind();
    std::printf("RESULT %s by process, per 1,000 changes after the warm-up, PSS and private dirty MB "
                "(lows of the first and last third in brackets):", mode.constData());
    for (const auto& [kind, e] : kindsEnd) {
        const auto w = kindsWarm.find(kind);
        if (w == kindsWarm.end())
            continue;
        auto kindLow = [&](size_t from, size_t to, double KindSizes::*member) {
            double m = 1e12;
            for (size_t k = from; k < to; ++k) {
                const auto it = kindLows[k].find(kind);
                if (it != kindLows[k].end())
                    m = std::min(m, it->second.*member);
            }
            return m;
        };
        const size_t n = kindLows.size();
        std::printf(" %s %+.2f/%+.2f (%+.2f/%+.2f);", kind.c_str(), (e.pss - w->second.pss) * per1000,
                    (e.privateDirty - w->second.privateDirty) * per1000,
                    (kindLow(n - third, n, &KindSizes::pss) - kindLow(0, third, &KindSizes::pss)) * lowsPer1000,
                    (kindLow(n - third, n, &KindSizes::privateDirty) - kindLow(0, third, &KindSizes::privateDirty))
                        * lowsPer1000);
    }
    std::printf("\n");
    dlg.OnExit();
    return 0;
}
