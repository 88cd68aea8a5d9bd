// A full repaint of the main window at 1024 x 768 with a 10-stroke character (高) on it:
// the background erase and the window's own painting, then the whole window with its
// children. The drag repaints on every mouse move, so this is the budget of a move.
#include "MainWindow.h"
#include "Gbk.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

MainWindow* g_dlg = nullptr;

void BM_EraseAndPaint(benchmark::State& state)
{
    QImage target(1024, 768, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        g_dlg->paintBackground(p);
        g_dlg->paintScene(p);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_EraseAndPaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The window with every child (buttons, check boxes, pieces) rendered off screen.
void BM_WindowWithChildren(benchmark::State& state)
{
    for (auto _ : state) {
        QPixmap pm = g_dlg->grab();
        benchmark::DoNotOptimize(pm.cacheKey());
    }
}
BENCHMARK(BM_WindowWithChildren)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    FakeServices fs;
    ProgramDir dir;
    auto dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::FromCurrentDirectory());
    dlg->setUp();
    dlg->show();
    QApplication::processEvents();
    // A character of 10 strokes in the program's font.
    if (dlg->CheckBox(IDC_DEMO_FIRST)->isChecked())
        dlg->OnDemoFirstToggle();
    for (const char* hanzi : {"高", "家", "海", "读", "笔", "真", "准", "旅", "高"}) {
        if (dlg->board().strokeCount() == 10)
            break;
        dlg->ChangeCharacter(Gbk::FromUtf8(hanzi).constData());
    }
    for (SwitchId id : {SwitchId::ShowSample, SwitchId::ShowGrid, SwitchId::ShowUnderlay, SwitchId::ShowPinyin})
        dlg->SetDisplayFlag(id, 1);
    std::printf("window %dx%d, character %s with %u strokes\n", dlg->width(), dlg->height(),
                Gbk::ToUnicode(dlg->Character()).toUtf8().constData(), dlg->board().strokeCount());
    g_dlg = dlg.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dlg = nullptr;
    dlg->OnExit();
    return 0;
}
