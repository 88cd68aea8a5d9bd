// Figures of the assembly play on a real window (run under an X server, 1024 x 768):
//   change: one character change without demonstration, web panel and speech (free the old
//           outlines and pieces, load the new: outlines, pieces, stroke order, pinyin), over
//           every GB2312 hanzi;
//   drag:   one drag step that switches the piece's shape, with the synchronous repaint, for
//           a character of 12 pieces.
//   hint:   one tick of the hint timer with the paint it asks for, early (ticks 1-100) and
//           after 10,000 ticks (ticks 9,901-10,000): a tick must not cost more over time.
// Each prints its median and 99th percentile in milliseconds as counters.
#include "CBHWnd.h"
#include "CTamoDlg.h"
#include "Gbk.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include "WebSetup.h"

#include <QApplication>
#include <QWindow>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

std::vector<QByteArray> Gb2312Hanzi()
{
    std::vector<QByteArray> all;
    for (int hi = 0xB0; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo)
            if (!(hi == 0xD7 && lo >= 0xFA))
                all.push_back(QByteArray().append(static_cast<char>(hi)).append(static_cast<char>(lo)));
    return all;
}

// Counts the paints of the main window.
struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++*count;
        return false;
    }
};

struct Fixture {
    int paints = 0;
    PaintCounter counter{&paints};
    FakeServices fs;
    std::unique_ptr<ProgramDir> dir = std::make_unique<ProgramDir>();
    std::unique_ptr<CTamoDlg> dlg;
    Fixture()
    {
        dlg = std::make_unique<CTamoDlg>(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
        dlg->show();
        (void)QTest::qWaitForWindowExposed(dlg.get());
        dlg->KillTimer(CTamoDlg::kHintTimerId);
        if (dlg->CheckBox(IDC_DEMO_FIRST)->isChecked())
            dlg->OnDemoFirstToggle();
        dlg->installEventFilter(&counter);
        QApplication::processEvents();
    }
    // The character change's own work, without web panel, demonstration, hints and voice.
    void Change(const QByteArray& hanzi)
    {
        FreeContourList(dlg->m_smallOutline.m_pHead);
        FreeContourList(dlg->m_largeOutline.m_pHead);
        dlg->m_smallOutline = {};
        dlg->m_largeOutline = {};
        delete[] dlg->m_pPieces;
        dlg->m_pPieces = nullptr;
        dlg->m_nStrokeCount = 0;
        delete[] dlg->m_pPieceColors;
        dlg->m_pPieceColors = nullptr;
        dlg->LoadCharacter(hanzi.constData());
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Fixture> g_fixture;
Fixture& Shared()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

using Clock = std::chrono::steady_clock;

void BM_CharacterChange(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::vector<QByteArray> all = Gb2312Hanzi();
    if (f.dlg->HasExited()) {
        state.SkipWithError("the window has exited (no stroke-order database?)");
        return;
    }
    std::vector<double> ms;
    ms.reserve(all.size());
    double pieces = 0;
    for (auto _ : state) {
        for (const QByteArray& c : all) {
            const auto t0 = Clock::now();
            f.Change(c);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            pieces += f.dlg->m_nStrokeCount;
        }
        QApplication::processEvents();
    }
    state.counters["characters"] = static_cast<double>(ms.size());
    state.counters["pieces"] = pieces;
    state.counters["error_boxes"] = static_cast<double>(f.fs.messages.shown.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}

void BM_DragStep(benchmark::State& state)
{
    Fixture& f = Shared();
    QByteArray chosen;
    for (const QByteArray& c : Gb2312Hanzi()) {
        f.Change(c);
        if (f.dlg->m_nStrokeCount == 12) {
            chosen = c;
            break;
        }
    }
    if (chosen.isEmpty()) {
        state.SkipWithError("no character of 12 pieces");
        return;
    }
    CTamoDlg& dlg = *f.dlg;
    const CBHWnd* piece = dlg.Piece(1);
    const QPoint start = piece->pos() + QPoint(piece->width() / 2, piece->height() / 2);
    dlg.OnPieceClicked(1, static_cast<uint32_t>(start.x()) | (static_cast<uint32_t>(start.y()) << 16));
    // Back and forth across the board's left edge: every step switches the shape.
    const int y = std::min(start.y(), dlg.m_rcBoard.bottom - 20);
    const QPoint tray(dlg.m_rcBoard.left - 4, y);
    const QPoint board(dlg.m_rcBoard.left + 4, y);
    dlg.OnMouseMove(tray.x(), tray.y());
    std::vector<double> ms;
    double switches = 0;
    bool onBoard = false;
    for (auto _ : state) {
        // Pointer events come at most once a frame; the pause lets every step paint.
        state.PauseTiming();
        QThread::msleep(20);
        state.ResumeTiming();
        onBoard = !onBoard;
        const QPoint p = onBoard ? board : tray;
        const auto t0 = Clock::now();
        dlg.OnMouseMove(p.x(), p.y());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        switches += dlg.Engine().PieceInBoardShape(1) == onBoard ? 1 : 0;
    }
    state.counters["shape_switches"] = switches;
    state.counters["dragging"] = dlg.Engine().Carrying();
    state.counters["visible"] = piece->isVisible() && dlg.isVisible();
    state.counters["exposed"] = dlg.windowHandle() && dlg.windowHandle()->isExposed();
    state.counters["paints"] = f.paints;
    dlg.OnLButtonUp(tray.x(), tray.y());
    state.counters["pieces"] = dlg.m_nStrokeCount;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}

void BM_HintTick(benchmark::State& state)
{
    Fixture& f = Shared();
    f.Change(Gbk::FromUtf8("高"));
    CTamoDlg& dlg = *f.dlg;
    if (!dlg.CheckBox(IDC_HINT)->isChecked())
        dlg.OnHintToggle();
    dlg.KillTimer(CTamoDlg::kHintTimerId); // the bench ticks itself
    std::vector<double> early, late;
    for (auto _ : state) {
        for (int tick = 1; tick <= 10000; ++tick) {
            const auto t0 = Clock::now();
            dlg.OnTimer(CTamoDlg::kHintTimerId);
            QApplication::processEvents(); // the paint the tick asked for
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (tick <= 100)
                early.push_back(ms);
            else if (tick > 9900)
                late.push_back(ms);
        }
    }
    state.counters["tick10_median_ms"] = Percentile(early, 0.5);
    state.counters["tick10000_median_ms"] = Percentile(late, 0.5);
    state.counters["tick10_p99_ms"] = Percentile(early, 0.99);
    state.counters["tick10000_p99_ms"] = Percentile(late, 0.99);
}

} // namespace

BENCHMARK(BM_CharacterChange)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HintTick)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
