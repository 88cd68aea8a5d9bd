#include "MireloApplication.h"

#include "AppPaths.h"
#include "MainWindow.h"
#include "DesktopSession.h"
#include "QtScheduler.h"
#include "SignalWatchdog.h"
#include "WatchedDisplayModes.h"
#include "XrandrDisplayModes.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int sig)
{
    const char c = static_cast<char>(sig);
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
    SignalWatchdog::Signalled(sig);
}

} // namespace

bool MireloApplication::InstallSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    return true;
}

int MireloApplication::run()
{
    // On a Wayland desktop the display mode is left alone, as with display_switch=0.
    std::optional<XrandrDisplayModes> display;
    if (!DesktopSession::IsWayland())
        display.emplace();
    QtScheduler scheduler;
    SystemClock clock;
    QtMessageBoxes messages;
    DesktopUrlOpener browser;
    Services services;
    // The watchdog of signals learns the mode to put back before the first switch.
    std::optional<WatchedDisplayModes> watched;
    if (display)
        watched.emplace(*display, [] { return std::make_unique<XrandrDisplayModes>(); });
    services.display = watched ? &*watched : nullptr;
    services.scheduler = &scheduler;
    services.clock = &clock;
    services.messages = &messages;
    services.browser = &browser;

    MainWindow dlg(services, InstallConfig::Load(AppPaths::Current().ConfigFiles()));
    // A Wayland compositor places windows itself: covering the screen takes a request.
    if (DesktopSession::IsWaylandClient(QGuiApplication::platformName()))
        dlg.setWindowState(Qt::WindowFullScreen);
    m_pMainWnd = &dlg;
    if (g_signalPipe[0] >= 0) {
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &MireloApplication::OnSignal);
    }
    // The start-up runs before the modal run, so that a start that cannot go on ends the
    // program instead of leaving a window behind.
    if (dlg.setUp())
        dlg.exec();
    const int code = dlg.ExitCode();
    m_pMainWnd = nullptr;
    delete m_notifier;
    m_notifier = nullptr;
    return code;
}

void MireloApplication::OnSignal()
{
    char c = 0;
    [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
    SignalWatchdog::Handled();
    if (!m_pMainWnd)
        return;
    // Ending by a signal: save and restore as "X" does, without the credits.
    m_pMainWnd->EndBySignal();
}
