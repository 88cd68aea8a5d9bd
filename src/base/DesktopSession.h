#pragma once
// What kind of desktop the program runs on, where that changes what it may do.
#include <QByteArray>
#include <QString>

namespace DesktopSession {

// A Wayland desktop: the program is a Wayland client (Qt's platform "wayland",
// "wayland-egl", …), or it runs through XWayland inside a Wayland session (WAYLAND_DISPLAY
// set, or XDG_SESSION_TYPE "wayland"). There the compositor owns the outputs' modes, so the
// display mode is never switched: XWayland would only pretend to switch it.
bool IsWayland(const QString& platformName, const QByteArray& waylandDisplay,
               const QByteArray& sessionType);
// The same for the running application (needs the application object).
bool IsWayland();
// Qt's platform is Wayland itself (not XWayland): the compositor places the window, so
// covering the screen needs a full-screen request.
bool IsWaylandClient(const QString& platformName);

} // namespace DesktopSession
