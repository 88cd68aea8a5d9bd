#include "MireloApplication.h"

#include "AppPaths.h"
#include "MainWindow.h"
#include "DesktopSession.h"
#include "ProfilePicker.h"
#include "Profiles.h"
#include "QtDialogs.h"
#include "QtMessageBoxes.h"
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

int MireloApplication::run(const QString& profileName)
{
    // On a Wayland desktop the display mode is left alone, as with display_switch=0.
    std::optional<XrandrDisplayModes> display;
    if (!DesktopSession::IsWayland())
        display.emplace();
    QtScheduler scheduler;
    SystemClock clock;
    QtMessageBoxes messages;
    QtDialogs dialogs;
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
    services.dialogs = &dialogs;
    services.browser = &browser;
    return run(profileName, services);
}

int MireloApplication::run(const QString& profileName, const Services& services)
{
    if (g_signalPipe[0] >= 0 && !m_notifier) {
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &MireloApplication::OnSignal);
    }
    // The state directory the layout chose: the list of children and, without children,
    // every state file.
    const AppPaths shared = AppPaths::Current();
    std::optional<Profiles::Profile> child;
    {
        const Profiles profiles(shared.SharedStateDir());
        if (!profileName.isEmpty())
            child = profiles.Find(profileName);
        else if (profiles.All().size() == 1)
            child = profiles.All().first();
    }
    int code = 0;
    for (;;) {
        const Profiles profiles(shared.SharedStateDir());
        const bool severalChildren = profiles.All().size() >= 2;
        if (!child && severalChildren) {
            ProfilePicker picker(profiles.All());
            m_pPicker = &picker;
            services.dialogs->Run(picker);
            m_pPicker = nullptr;
            if (picker.Chosen() < 0 || m_bEnding)
                break;
            child = profiles.All().at(picker.Chosen());
        }
        AppPaths::Install(child ? shared.InProfile(child->folder) : shared);
        Profiles::SetActive(child);

        MainWindow dlg(services, InstallConfig::Load(shared.ConfigFiles()), m_sources);
        if (child)
            dlg.SetChild(child->name, child->picture, severalChildren);
        // A Wayland compositor places windows itself: covering the screen takes a request.
        if (DesktopSession::IsWaylandClient(QGuiApplication::platformName()))
            dlg.setWindowState(Qt::WindowFullScreen);
        m_pMainWnd = &dlg;
        // The start-up runs before the modal run, so that a start that cannot go on ends the
        // program instead of leaving a window behind.
        if (dlg.setUp())
            services.dialogs->Run(dlg);
        code = dlg.ExitCode();
        m_pMainWnd = nullptr;
        if (!dlg.ChangeChildRequested() || m_bEnding)
            break;
        child.reset();
    }
    Profiles::SetActive(std::nullopt);
    AppPaths::Install(shared);
    delete m_notifier;
    m_notifier = nullptr;
    return code;
}

void MireloApplication::OnSignal()
{
    char c = 0;
    [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
    SignalWatchdog::Handled();
    m_bEnding = true;
    if (m_pPicker)
        m_pPicker->reject();
    if (!m_pMainWnd)
        return;
    // Ending by a signal: save and restore as "X" does, without the credits.
    m_pMainWnd->EndBySignal();
}
