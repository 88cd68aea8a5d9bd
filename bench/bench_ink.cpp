// Ink latency on the real window at 1024 x 768 in writing mode (run under an X server): the
// child writes every stroke of a character along its centre line with the mouse; each step
// is one mouse event in, through the window's ink board, the ink extended and the synchronous
// repaint of the rectangle it changed (the main window's board and the written pieces
// beneath included). A refused line then fades: one fade frame is the ink board's update of
// the whole line at its next opacity, painted at once. Each prints its median and 99th
// percentile in milliseconds as counters.
#include "MainWindow.h"
#include "Gbk.h"
#include "InkBoard.h"
#include "InkStroke.h"
#include "PlayRules.h"
#include "StrokePaths.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    FakeServices fs;
    ProgramDir dir;
    std::unique_ptr<MainWindow> dlg;
    InkBoard* board = nullptr;
    QList<QPolygonF> medians; // in the main window's pixels, in writing order
    Fixture()
    {
        dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::FromCurrentDirectory());
        dlg->setUp();
        dlg->show();
        (void)QTest::qWaitForWindowExposed(dlg.get());
        dlg->stopProgramTimer(MainWindow::kHintTimerId);
        if (dlg->CheckBox(IDC_DEMO_FIRST)->isChecked())
            dlg->OnDemoFirstToggle();
        if (!dlg->CheckBox(IDC_WRITING)->isChecked())
            dlg->OnWritingToggle();
        dlg->SetDisplayFlag(SwitchId::ShowGrid, 1);
        dlg->ChangeCharacter(Gbk::FromUtf8("我").constData());
        board = dlg->findChild<InkBoard*>();
        const QRect& b = dlg->board().boardArea();
        const QList<QPolygonF> byContour = StrokePaths::BoardMedians(
            Gbk::FromUtf8("我"), QPointF(b.left() + Play::kUnderlayOffset, b.top() + Play::kUnderlayOffset));
        // In writing order, so that each stroke is taken and its piece lies beneath the next.
        for (const QByteArray& e : dlg->StrokeOrder().split(','))
            medians << byContour.value(e.toInt() - 1);
        QApplication::processEvents();
    }
    QPoint InWindow(QPointF p) const { return p.toPoint(); }
};

std::unique_ptr<Fixture> g_fixture;
Fixture& Shared()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void Report(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    state.counters["steps"] = double(ms.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
}

void BM_InkStep(benchmark::State& state)
{
    Fixture& f = Shared();
    QWindow* window = f.dlg->windowHandle();
    std::vector<double> ms;
    for (auto _ : state) {
        for (const QPolygonF& median : f.medians) {
            const QPolygonF samples = StrokePaths::Shaken(median, uint32_t(ms.size()), 8, 3, 12);
            QTest::mousePress(window, Qt::LeftButton, {}, f.InWindow(samples.first()));
            for (qsizetype i = 1; i < samples.size(); ++i) {
                // A mouse reports at most once a frame or so; the pause lets the server draw.
                QThread::msleep(4);
                const auto t0 = Clock::now();
                QTest::mouseMove(window, f.InWindow(samples[i]));
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, f.InWindow(samples.last()));
        }
    }
    state.counters["written_pieces_seen"] = double(f.dlg->Engine().PlacedCount());
    state.counters["window_w"] = f.dlg->width();
    state.counters["window_h"] = f.dlg->height();
    Report(state, ms);
}

void BM_FadeFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    QWindow* window = f.dlg->windowHandle();
    std::vector<double> ms;
    for (auto _ : state) {
        for (const QPolygonF& median : f.medians) {
            // Drawn from its end: refused, and faded frame by frame as the play does.
            const QPolygonF samples = StrokePaths::Reversed(median);
            QTest::mousePress(window, Qt::LeftButton, {}, f.InWindow(samples.first()));
            for (const QPointF& p : samples)
                QTest::mouseMove(window, f.InWindow(p));
            QTest::mouseRelease(window, Qt::LeftButton, {}, f.InWindow(samples.last()));
            for (int t = 0; t < Play::kInkFadeMs; t += Play::kInkFrameMs) {
                QThread::msleep(4);
                const auto t0 = Clock::now();
                f.board->Fade(t);
                QCoreApplication::sendPostedEvents(f.dlg.get(), QEvent::UpdateRequest);
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            f.board->Clear();
        }
    }
    Report(state, ms);
}

} // namespace

BENCHMARK(BM_InkStep)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadeFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fixture)
        g_fixture->dlg->OnExit();
    g_fixture.reset();
    return 0;
}
