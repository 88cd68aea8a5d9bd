// One tick of the hint on the real main window, as the idle program pays it ten times a
// second: the engine's next colour, the repaint of the hint's place and its flush to the X
// server (whose own work is not counted). Also a full repaint of that place, the path a tick
// takes when the copy of what lies under the hint is missing. Prints the time per tick and
// the CPU time of this thread per tick. Needs an X server (xvfb-run -a ...).
#include "BenchWindow.h"
#include "Gbk.h"
#include "WebSetup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

MainWindow* g_dlg = nullptr;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Tick()
{
    g_dlg->timerTick(MainWindow::kHintTimerId);
    QCoreApplication::sendPostedEvents(); // the tick's paint and flush
}

void BM_HintTick(benchmark::State& state)
{
    Tick(); // the copy under the hint is taken
    const double cpu0 = ThreadCpuSeconds();
    for (auto _ : state)
        Tick();
    state.counters["cpu_us"] = benchmark::Counter((ThreadCpuSeconds() - cpu0) * 1e6 / double(state.iterations()));
}
BENCHMARK(BM_HintTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The hint's place painted in full: the window's background, board and children there.
void BM_HintPlaceFullPaint(benchmark::State& state)
{
    const QRect board = g_dlg->board().boardArea();
    for (auto _ : state) {
        g_dlg->repaint(board);
    }
}
BENCHMARK(BM_HintPlaceFullPaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    BenchWindow window(false);
    if (!window.Started())
        return 1;
    MainWindow* dlg = window.dlg.get();
    dlg->ChangeCharacter(Gbk::FromUtf8("高").constData());
    if (!dlg->Engine().IsOn(Play::Switch::Hint))
        dlg->OnHintToggle();
    dlg->stopProgramTimer(MainWindow::kHintTimerId); // ticked by the benchmark
    QApplication::processEvents();
    g_dlg = dlg;
    Tick();
    std::printf("window %dx%d, character %s, hint on contour %u\n", dlg->width(), dlg->height(),
                Gbk::ToUnicode(dlg->Character()).toUtf8().constData(), dlg->board().hintContour());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dlg = nullptr;
    dlg->OnExit();
    return 0;
}
