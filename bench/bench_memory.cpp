// Memory and cost of character changes over a long time at play: the whole main window (web
// panel included) changes character again and again, each change waiting for its page, as a
// child clicking through the lessons does. Prints the program's resident size at the marks
// (after 100 changes, then every 1,000), and the CPU time per change of this process and of
// the web engine's processes. Changes come at most every 50 ms, so each one's page is
// drawn before the next. Needs an X server. The voice is left out (no sound server).
//   bench_memory [CHANGES [builtin|host [all|lesson]]]   (default 10000, builtin, all)
//   host: a web host on 127.0.0.1 inside this process answers every page;
//   all: the changes go through every GB2312 hanzi in turn (so caches of what each character
//   needs fill up over the first 6,763), lesson: through the five characters of one lesson.
#include "WebPanel.h"
#include "ProcStats.h"
#include "BenchWindow.h"
#include "MainWindow.h"
#include "Gbk.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace ProcStats;

namespace {

// The least time from one change to the next.
constexpr int kPaceMs = 50;

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    const bool useHost = argc > 2 && QByteArray(argv[2]) == "host";
    const bool lesson = argc > 3 && QByteArray(argv[3]) == "lesson";

    BenchWindow window(useHost);
    if (!window.Started())
        return 1;
    MainWindow& dlg = *window.dlg;
    WebPanel* view = dlg.web().panel();
    // Pages shown: loaded, or changed in place.
    int loads = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool) { ++loads; });
    QObject::connect(view, &WebPanel::shownInPlace, view, [&](bool) { ++loads; });
    QTest::qWait(2000); // the start page

    std::printf("%d character changes through %s, web panel on %s\n", changes,
                lesson ? "one lesson's five characters" : "every GB2312 hanzi",
                useHost ? "a web host on 127.0.0.1" : "the built-in site");
    const QList<QByteArray> all = lesson
        ? QList<QByteArray>{Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下"),
                            Gbk::FromUtf8("大"), Gbk::FromUtf8("小")}
        : Gb2312Hanzi();
    double cpu0 = CpuSeconds(getpid()), web0 = ChildrenCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    int timeouts = 0;
    double rssAt100 = 0, anonAt100 = 0;
    for (int i = 1; i <= changes; ++i) {
        const int before = loads;
        dlg.OnGoToCharacter(all[i % all.size()].constData());
        // Until the page is there, and at least kPaceMs: every change gets its frames drawn.
        QEventLoop loop;
        bool paced = false;
        const auto quitWhenDone = [&] {
            if (paced && loads != before)
                loop.quit();
        };
        const QMetaObject::Connection c =
            QObject::connect(view, &QWebEngineView::loadFinished, &loop, quitWhenDone, Qt::QueuedConnection);
        const QMetaObject::Connection d =
            QObject::connect(view, &WebPanel::shownInPlace, &loop, quitWhenDone, Qt::QueuedConnection);
        QTimer::singleShot(kPaceMs, &loop, [&] {
            paced = true;
            quitWhenDone();
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(c);
        QObject::disconnect(d);
        if (loads == before)
            ++timeouts;
        if (i == 100 || i % 1000 == 0) {
            QCoreApplication::processEvents();
            const double cpu = CpuSeconds(getpid()), web = ChildrenCpuSeconds();
            const int n = i == 100 ? 100 : 1000;
            const double rss = ResidentMb(getpid());
            const double anon = StatusMb(getpid(), "RssAnon");
            if (i == 100) {
                rssAt100 = rss;
                anonAt100 = anon;
            }
            // Anonymous memory is what a leak would grow; file pages (fonts, libraries) are
            // the first use of what is mapped, given back under memory pressure.
            std::printf("after %5d changes: program RSS %6.1f MB (anonymous %.1f, files %.1f), web "
                        "engine RSS %6.1f MB; last %d: %.1f ms CPU per change here, %.1f ms in the "
                        "web engine, %.1f ms wall\n",
                        i, rss, anon, StatusMb(getpid(), "RssFile"),
                        ChildrenResidentMb(), n, 1000 * (cpu - cpu0) / n, 1000 * (web - web0) / n,
                        double(wall.restart()) / n);
            std::fflush(stdout);
            cpu0 = cpu;
            web0 = web;
        }
    }
    const double rssEnd = ResidentMb(getpid());
    const double anonEnd = StatusMb(getpid(), "RssAnon");
    std::printf("program RSS after 100: %.1f MB, after %d: %.1f MB, growth %.1f MB (goal: within 2 MB), "
                "of it anonymous %.1f MB%s\n",
                rssAt100, changes, rssEnd, rssEnd - rssAt100, anonEnd - anonAt100,
                timeouts ? qPrintable(QStringLiteral("; %1 pages did not finish").arg(timeouts)) : "");
    dlg.OnExit();
    return 0;
}
