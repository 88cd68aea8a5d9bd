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
#include "MainWindow.h"
#include "Gbk.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The least time from one change to the next.
constexpr int kPaceMs = 50;

// Answers every request with a small page.
class PageServer : public QObject {
public:
    PageServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "<html><body>page</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// A field of /proc/PID/status in MB ("VmRSS", "RssAnon", "RssFile"...).
double StatusMb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = field + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

double ResidentMb(pid_t pid)
{
    return StatusMb(pid, "VmRSS");
}

// CPU seconds of a process (user and system).
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::vector<pid_t> Descendants(pid_t pid)
{
    std::vector<pid_t> out;
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child;
    while (children >> child) {
        out.push_back(child);
        for (pid_t c : Descendants(child))
            out.push_back(c);
    }
    return out;
}

double WebEngineCpuSeconds()
{
    double total = 0;
    for (pid_t p : Descendants(getpid()))
        total += CpuSeconds(p);
    return total;
}

double WebEngineResidentMb()
{
    double total = 0;
    for (pid_t p : Descendants(getpid()))
        total += ResidentMb(p);
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    const bool useHost = argc > 2 && QByteArray(argv[2]) == "host";
    const bool lesson = argc > 3 && QByteArray(argv[3]) == "lesson";

    std::unique_ptr<PageServer> server;
    FakeServices fs;
    ProgramDir dir;
    InstallConfig config = InstallConfig::Load(QStringLiteral("mirelo.conf"));
    config.displaySwitch = false;
    if (useHost) {
        server = std::make_unique<PageServer>();
        config.webHost = server->host();
    }
    MainWindow dlg(fs.services(), config);
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    dlg.media().releaseVoice();
    if (dlg.Engine().IsOn(Play::Switch::DemoFirst))
        dlg.OnDemoFirstToggle();
    WebPanel* view = dlg.web().panel();
    if (!view || dlg.HasExited()) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    int loads = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool) { ++loads; });
    QTest::qWait(2000); // the start page

    std::printf("%d character changes through %s, web panel on %s\n", changes,
                lesson ? "one lesson's five characters" : "every GB2312 hanzi",
                useHost ? "a web host on 127.0.0.1" : "the built-in site");
    const QList<QByteArray> all = lesson
        ? QList<QByteArray>{Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下"),
                            Gbk::FromUtf8("大"), Gbk::FromUtf8("小")}
        : Gb2312Hanzi();
    double cpu0 = CpuSeconds(getpid()), web0 = WebEngineCpuSeconds();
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
        QTimer::singleShot(kPaceMs, &loop, [&] {
            paced = true;
            quitWhenDone();
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(c);
        if (loads == before)
            ++timeouts;
        if (i == 100 || i % 1000 == 0) {
            QCoreApplication::processEvents();
            const double cpu = CpuSeconds(getpid()), web = WebEngineCpuSeconds();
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
                        WebEngineResidentMb(), n, 1000 * (cpu - cpu0) / n, 1000 * (web - web0) / n,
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
