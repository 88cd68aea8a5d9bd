// Click to audible: the time from a feedback sound's call to its first sample at the sound
// server's null sink, recorded from the sink's monitor (tests/media/SinkRecorder.h). Runs a
// sound server of its own; needs an X server for the window.
//   player: the effect player alone, in the main window's sequence (stop and close if open,
//           init, load, play), on files not made ready;
//   prepared: the same on the two sounds made ready first (SoundService::prepare), waiting
//           ready for 2 s (WAIT_MS in the environment) before the first round;
//   window: the whole program's main window in stroke-by-stroke mode, a click on the right
//           piece and on a wrong piece of the tray (web panel, voice and all).
//   bench_feedback [ROUNDS [player|prepared|window]]   (default 20, all three) prints every
//   round, then the median and the worst of each sound.
#include "AudioPlayer.h"
#include "SoundService.h"
#include "StrokePiece.h"
#include "MainWindow.h"
#include "MediaTestSupport.h"
#include "SinkRecorder.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = MediaTest::SinkRecorder::Clock;
// -40 dBFS: well above the null sink's silence, far below the sounds' own level.
constexpr int kThreshold = 328;

// Lets the event loop run for ms.
void Run(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Calls play, keeps the event loop going until the sound is heard (at most 5 s), then lets
// it play to its end; the delay in ms, negative if nothing was heard.
double Measure(MediaTest::SinkRecorder& recorder, const std::function<void()>& play)
{
    Run(400); // apart from the previous sound
    const Clock::time_point call = Clock::now();
    play();
    double ms = -1;
    QElapsedTimer t;
    t.start();
    while (ms < 0 && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (auto at = recorder.FirstSoundAfter(call, kThreshold))
            ms = std::chrono::duration<double, std::milli>(*at - call).count();
    }
    Run(1300);
    return ms;
}

void Summary(const char* what, std::vector<double> v)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    std::printf("%s: click to audible over %zu: median %.1f ms, worst %.1f ms%s (goal <= 100 ms)\n",
                what, v.size(), v[v.size() / 2], v.back(), v.front() < 0 ? ", some never heard" : "");
}

void BenchPlayer(MediaTest::SinkRecorder& recorder, int rounds, bool prepared)
{
    const QByteArray right(MIRELO_PROGRAM_DIR "/bmusic/right1.mp3");
    const QByteArray error(MIRELO_PROGRAM_DIR "/bmusic/error1.mp3");
    SoundService sounds;
    if (prepared) {
        sounds.prepare(QString::fromUtf8(right));
        sounds.prepare(QString::fromUtf8(error));
        // Ready and waiting, as they wait in the program until the first click.
        Run(qEnvironmentVariableIsSet("WAIT_MS") ? qEnvironmentVariableIntValue("WAIT_MS") : 2000);
    }
    AudioPlayer effects(sounds, SoundService::Output::Effect);
    auto play = [&](const QByteArray& path) {
        if (effects.isOpen()) {
            effects.Stop();
            effects.Close();
        }
        effects.Init(4);
        effects.Load(path);
        effects.Play(-1);
    };
    std::vector<double> r, e;
    for (int i = 0; i < rounds; ++i) {
        r.push_back(Measure(recorder, [&] { play(right); }));
        e.push_back(Measure(recorder, [&] { play(error); }));
        std::printf("player%s round %2d: right %7.1f ms, error %7.1f ms\n", prepared ? " (prepared)" : "",
                    i + 1, r.back(), e.back());
        std::fflush(stdout);
    }
    effects.Stop();
    effects.Close();
    Summary(prepared ? "player (prepared), right sound" : "player, right sound", r);
    Summary(prepared ? "player (prepared), error sound" : "player, error sound", e);
}

void BenchWindow(MediaTest::SinkRecorder& recorder, int rounds)
{
    FakeServices fs;
    ProgramDir dir;
    InstallConfig config = InstallConfig::Load(QStringLiteral("mirelo.conf"));
    config.displaySwitch = false;
    MainWindow dlg(fs.services(), config);
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    Run(2000); // start-up settles: the web panel's page, the start help
    if (dlg.HasExited() || dlg.StrokeOrder().isEmpty() || dlg.board().strokeCount() < 2) {
        std::fprintf(stderr, "the first character has no stroke order\n");
        return;
    }
    if (!dlg.Engine().IsOn(Play::Switch::CheckEachStroke))
        dlg.OnCheckEachStrokeToggle();
    const int first = dlg.StrokeOrder().split(',').first().toInt();
    const int wrong = first == 1 ? 2 : 1;
    auto click = [&](int n) {
        const StrokePiece* piece = dlg.board().piece(static_cast<uint32_t>(n));
        const QPoint at = piece->pos() + QPoint(piece->width() / 2, piece->height() / 2);
        dlg.board().pieceClicked(static_cast<uint32_t>(n), at);
        if (dlg.Engine().Carrying())
            dlg.keyTyped(27); // the carry ends in the tray: the same piece is right again
    };
    std::vector<double> r, e;
    for (int i = 0; i < rounds; ++i) {
        r.push_back(Measure(recorder, [&] { click(first); }));
        e.push_back(Measure(recorder, [&] { click(wrong); }));
        std::printf("window round %2d: right %7.1f ms, error %7.1f ms\n", i + 1, r.back(), e.back());
        std::fflush(stdout);
    }
    Summary("window, right piece", r);
    Summary("window, wrong piece", e);
    dlg.OnExit();
}

} // namespace

int main(int argc, char** argv)
{
    MediaTest::PrivatePulse pulse; // before anything opens a sound client
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    if (!pulse.ready()) {
        std::fprintf(stderr, "no PulseAudio server could be started\n");
        return 1;
    }
    MediaTest::SinkRecorder recorder;
    if (!recorder.Start()) {
        std::fprintf(stderr, "parec could not record the null sink's monitor\n");
        return 1;
    }
    if (mode.isEmpty() || mode == "player")
        BenchPlayer(recorder, rounds, false);
    if (mode.isEmpty() || mode == "prepared")
        BenchPlayer(recorder, rounds, true);
    if (mode.isEmpty() || mode == "window")
        BenchWindow(recorder, rounds);
    recorder.Stop();
    return 0;
}
