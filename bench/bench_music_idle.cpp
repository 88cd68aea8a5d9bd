// The background music's own cost while nothing else happens: the media director plays the
// music (looped, as in the program) on a sound server of its own with a null sink, and the
// process's threads are read from /proc before and after: context switches per second (each
// sleep that ends is one) and CPU per thread, grouped by thread name, against the same time
// with the music off.
//   bench_music_idle [SECONDS [FILE]]   (default 20 s, the program's start1.mp3)
#include "MediaDirector.h"
#include "MediaTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <map>
#include <string>

namespace {

struct ThreadUse {
    long long switches = 0;
    long long cpuNs = 0;
};

// By thread name: the sums over this process's threads of that name.
std::map<std::string, ThreadUse> ReadThreads()
{
    std::map<std::string, ThreadUse> use;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        auto read = [&](const char* what) {
            QFile f(tasks.filePath(tid + QLatin1Char('/') + QLatin1String(what)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const std::string name = read("comm").trimmed().toStdString();
        ThreadUse& u = use[name];
        for (const QByteArray& line : read("status").split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches") || line.startsWith("nonvoluntary_ctxt_switches"))
                u.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        // The first field of schedstat: time on the CPU in nanoseconds.
        u.cpuNs += read("schedstat").split(' ').value(0).toLongLong();
    }
    return use;
}

// Lets the event loop run (and sleep) for ms.
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Measure(const char* label, int seconds)
{
    const auto before = ReadThreads();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);
    const double s = wall.elapsed() / 1000.0;
    const auto after = ReadThreads();
    std::printf("%s, %d s: wakeups/s and %% of a core per thread name\n", label, seconds);
    double total = 0, cpu = 0;
    for (const auto& [name, u] : after) {
        const auto it = before.find(name);
        const ThreadUse b = it == before.end() ? ThreadUse() : it->second;
        const double wakeups = (u.switches - b.switches) / s;
        const double percent = 100.0 * double(u.cpuNs - b.cpuNs) / 1e9 / s;
        total += wakeups;
        cpu += percent;
        if (wakeups >= 0.05 || percent >= 0.005)
            std::printf("  %-18s %6.1f /s %6.3f %%\n", name.c_str(), wakeups, percent);
    }
    std::printf("  %-18s %6.1f /s %6.3f %%\n", "all", total, cpu);
    // The process's resident memory at the end (the music's decoded samples among it).
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                std::printf("  resident memory %s\n", line.mid(6).simplified().constData());
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    MediaTest::PrivatePulse pulse; // before anything opens a sound client
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QByteArray file = argc > 2 ? QByteArray(argv[2])
                                     : QByteArray(MIRELO_PROGRAM_DIR "/bmusic/start1.mp3");
    if (!pulse.ready()) {
        std::fprintf(stderr, "no PulseAudio server could be started\n");
        return 1;
    }
    MediaDirector media;
    media.setMusicFile(file); // a local path in ASCII is its own GBK path
    media.startMusic();
    if (!media.isMusicOpen()) {
        std::fprintf(stderr, "the music could not be opened: %s\n", file.constData());
        return 1;
    }
    RunFor(3000); // the music starts and its buffers fill
    Measure("music on", seconds);
    media.stopMusic();
    RunFor(2000);
    Measure("music off", seconds);
    return 0;
}
