// Ink latency on a real window at 1024 x 768 (run under an X server): the child writes every
// stroke of a character along its centre line with the mouse; each step is one mouse event
// in, the ink extended, and the synchronous repaint of the rectangle it changed (the main
// window's board beneath the ink included). A refused line then fades: one fade frame is the
// repaint of the whole line at its next opacity. Each prints its median and 99th percentile
// in milliseconds as counters.
#include "CTamoDlg.h"
#include "Gbk.h"
#include "InkStroke.h"
#include "StrokePaths.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The ink over the board, as the writing front end lays it: a see-through child of the main
// window, so that every repaint of it paints the board beneath first.
class InkLayer : public QWidget {
public:
    explicit InkLayer(QWidget* parent) : QWidget(parent) {}
    InkStroke ink;
    int64_t now = 0;
    int steps = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override { Repaint(ink.Begin(e->position())); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ++steps;
        Repaint(ink.Extend(e->position()));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        ink.Paint(p, now);
    }

private:
    void Repaint(const QRect& r)
    {
        if (!r.isNull())
            repaint(r);
    }
};

struct Fixture {
    FakeServices fs;
    ProgramDir dir;
    std::unique_ptr<CTamoDlg> dlg;
    InkLayer* layer = nullptr;
    QList<QPolygonF> medians; // in the layer's coordinates
    Fixture()
    {
        dlg = std::make_unique<CTamoDlg>(fs.services(), InstallConfig::FromCurrentDirectory());
        dlg->OnInitDialog();
        dlg->show();
        (void)QTest::qWaitForWindowExposed(dlg.get());
        dlg->KillTimer(CTamoDlg::kHintTimerId);
        if (dlg->CheckBox(IDC_DEMO_FIRST)->isChecked())
            dlg->OnDemoFirstToggle();
        dlg->m_bShowGrid = dlg->m_bShowUnderlay = 1;
        dlg->ChangeCharacter(Gbk::FromUtf8("我").constData());
        const RECT& b = dlg->m_rcBoard;
        layer = new InkLayer(dlg.get());
        layer->setGeometry(b.left, b.top, b.right - b.left, b.bottom - b.top);
        layer->show();
        medians = StrokePaths::BoardMedians(Gbk::FromUtf8("我"));
        QApplication::processEvents();
    }
    QPoint InWindow(QPointF p) const { return layer->mapTo(dlg.get(), p.toPoint()); }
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
    state.counters["ink_steps_seen"] = f.layer->steps;
    state.counters["window_w"] = f.dlg->width();
    state.counters["window_h"] = f.dlg->height();
    Report(state, ms);
}

void BM_FadeFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<double> ms;
    for (auto _ : state) {
        for (const QPolygonF& median : f.medians) {
            const QPolygonF samples = StrokePaths::Follow(median);
            f.layer->ink.Begin(samples.first());
            for (const QPointF& p : samples)
                f.layer->ink.Extend(p);
            f.layer->now = 0;
            const QRect all = f.layer->ink.Fade(0);
            for (int64_t t = 16; t <= InkStroke::kFadeMs + 16; t += 16) {
                QThread::msleep(4);
                f.layer->now = t;
                const auto t0 = Clock::now();
                f.layer->repaint(all);
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            f.layer->repaint(f.layer->ink.Clear());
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
