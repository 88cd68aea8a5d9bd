// Figures of the assembly play on a real window (run under an X server, 1024 x 768):
//   change: one character change without demonstration, web panel and speech (free the old
//           outlines and pieces, load the new: outlines, pieces, stroke order, pinyin), over
//           every GB2312 hanzi;
//   floor:  the irreducible work of such a change, on the same window: both outlines loaded
//           (180 and 500 pixels) and read, one masked widget per contour created in the tray
//           and painted in one synchronous pass; its counter "change_ratio" is the change's
//           median over the floor's (goal <= 1.2);
//   drag:   one drag step that switches the piece's shape, with the synchronous repaint, for
//           a character of 12 pieces.
//   hint:   one tick of the hint timer with the paint it asks for, early (ticks 1-100) and
//           after 10,000 ticks (ticks 9,901-10,000): a tick must not cost more over time.
// Each prints its median and 99th percentile in milliseconds as counters.
#include "StrokePiece.h"
#include "MainWindow.h"
#include "ContourPainter.h"
#include "Gbk.h"
#include "OutlineSource.h"
#include "RectEdges.h"
#include "PlayRules.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include "WebSetup.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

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
    std::unique_ptr<MainWindow> dlg;
    Fixture()
    {
        dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
        dlg->show();
        (void)QTest::qWaitForWindowExposed(dlg.get());
        dlg->stopProgramTimer(MainWindow::kHintTimerId);
        if (dlg->CheckBox(IDC_DEMO_FIRST)->isChecked())
            dlg->OnDemoFirstToggle();
        dlg->installEventFilter(&counter);
        QApplication::processEvents();
    }
    // The character change's own work, without web panel, demonstration, hints and voice.
    void Change(const QByteArray& hanzi)
    {
        Free();
        dlg->LoadCharacter(hanzi.constData());
    }
    void Free()
    {
        dlg->board().freeCharacter();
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

double g_changeMedianMs = 0; // set by BM_CharacterChange

// Untimed, as the program's event loop runs between two clicks: without it the spent
// entries that each synchronous repaint leaves in Qt's posted-event list pile up, and every
// later piece's destruction scans them (the same cost on both sides, hiding the ratio).
void BetweenChanges()
{
    QApplication::processEvents();
}

void BM_CharacterChange(benchmark::State& state)
{
    Fixture& f = Shared();
    const QList<QByteArray> all = Gb2312Hanzi();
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
            pieces += f.dlg->board().strokeCount();
            BetweenChanges();
        }
    }
    state.counters["characters"] = static_cast<double>(ms.size());
    state.counters["pieces"] = pieces;
    state.counters["error_boxes"] = static_cast<double>(f.fs.messages.shown.size());
    g_changeMedianMs = Percentile(ms, 0.5);
    state.counters["median_ms"] = g_changeMedianMs;
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}

// A stroke piece reduced to what every piece needs: its shape and its colour.
class FloorPiece : public QWidget {
public:
    using QWidget::QWidget;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color); }
};

// The irreducible work of a character change on window: the previous pieces go, both
// outlines are loaded and read, one masked widget per contour is made in the tray, and all
// of them are painted in one synchronous pass.
struct Floor {
    GlyphOutline small, large;
    std::vector<std::unique_ptr<FloorPiece>> pieces;
    void Clear()
    {
        pieces.clear();
        small.clear();
        large.clear();
    }
    static GlyphOutline Load(const QByteArray& hanzi, int size)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(hanzi.constData());
        long error = 0;
        return OutlineSource::Shared().Outline(static_cast<uint16_t>(b[0] << 8 | b[1]), size, error);
    }
    void Change(MainWindow& window, const QByteArray& hanzi)
    {
        Clear();
        small = Load(hanzi, 180);
        large = Load(hanzi, 500);
        const size_t n = std::min(small.size(), large.size());
        std::vector<QRect> bounds(n);
        for (size_t i = 0; i < n; ++i)
            bounds[i] = small[i].bounds();
        const std::vector<QRect> homes = Play::LayOutTray(window.board().trayArea(), bounds, 10, 10);
        QRegion created;
        for (size_t i = 0; i < n; ++i) {
            auto piece = std::make_unique<FloorPiece>(&window);
            piece->color = QColor::fromHsv(static_cast<int>(i * 37 % 360), 200, 220);
            const QRegion shape(ContourPainter::FillPolygon(small[i], -small[i].bounds().topLeft()), Qt::OddEvenFill);
            piece->setGeometry(homes[i]);
            piece->setMask(shape);
            piece->show();
            created |= piece->geometry();
            pieces.push_back(std::move(piece));
        }
        StrokePiece::RepaintNow(&window, created);
    }
};

void BM_CharacterChangeFloor(benchmark::State& state)
{
    Fixture& f = Shared();
    const QList<QByteArray> all = Gb2312Hanzi();
    // The window's own pieces go first, so both benchmarks paint over the same window.
    f.Free();
    Floor floor;
    std::vector<double> ms;
    ms.reserve(all.size());
    for (auto _ : state) {
        for (const QByteArray& c : all) {
            const auto t0 = Clock::now();
            floor.Change(*f.dlg, c);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            BetweenChanges();
        }
    }
    floor.Clear();
    const double median = Percentile(ms, 0.5);
    state.counters["characters"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    if (g_changeMedianMs > 0 && median > 0)
        state.counters["change_ratio"] = g_changeMedianMs / median;
}

void BM_DragStep(benchmark::State& state)
{
    Fixture& f = Shared();
    QByteArray chosen;
    for (const QByteArray& c : Gb2312Hanzi()) {
        f.Change(c);
        if (f.dlg->board().strokeCount() == 12) {
            chosen = c;
            break;
        }
    }
    if (chosen.isEmpty()) {
        state.SkipWithError("no character of 12 pieces");
        return;
    }
    MainWindow& dlg = *f.dlg;
    const StrokePiece* piece = dlg.board().piece(1);
    const QPoint start = piece->pos() + QPoint(piece->width() / 2, piece->height() / 2);
    dlg.board().pieceClicked(1, start);
    // Back and forth across the board's left edge: every step switches the shape.
    const int y = std::min(start.y(), BottomEdge(dlg.board().boardArea()) - 20);
    const QPoint tray(dlg.board().boardArea().left() - 4, y);
    const QPoint board(dlg.board().boardArea().left() + 4, y);
    dlg.board().pointerMoved(QPoint(tray.x(), tray.y()));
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
        dlg.board().pointerMoved(QPoint(p.x(), p.y()));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        switches += dlg.Engine().PieceInBoardShape(1) == onBoard ? 1 : 0;
    }
    state.counters["shape_switches"] = switches;
    state.counters["dragging"] = dlg.Engine().Carrying();
    state.counters["visible"] = piece->isVisible() && dlg.isVisible();
    state.counters["exposed"] = dlg.windowHandle() && dlg.windowHandle()->isExposed();
    state.counters["paints"] = f.paints;
    dlg.board().pointerReleased(QPoint(tray.x(), tray.y()));
    state.counters["pieces"] = dlg.board().strokeCount();
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}

void BM_HintTick(benchmark::State& state)
{
    Fixture& f = Shared();
    f.Change(Gbk::FromUtf8("高"));
    MainWindow& dlg = *f.dlg;
    if (!dlg.CheckBox(IDC_HINT)->isChecked())
        dlg.OnHintToggle();
    dlg.stopProgramTimer(MainWindow::kHintTimerId); // the bench ticks itself
    std::vector<double> early, late;
    for (auto _ : state) {
        for (int tick = 1; tick <= 10000; ++tick) {
            const auto t0 = Clock::now();
            dlg.timerTick(MainWindow::kHintTimerId);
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
BENCHMARK(BM_CharacterChangeFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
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
