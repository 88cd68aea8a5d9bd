#include "DesktopSession.h"

#include <QGuiApplication>

namespace DesktopSession {

bool IsWaylandClient(const QString& platformName)
{
    return platformName.startsWith(QLatin1String("wayland"));
}

bool IsWayland(const QString& platformName, const QByteArray& waylandDisplay,
               const QByteArray& sessionType)
{
    return IsWaylandClient(platformName) || !waylandDisplay.isEmpty() || sessionType == "wayland";
}

bool IsWayland()
{
    return IsWayland(QGuiApplication::platformName(), qgetenv("WAYLAND_DISPLAY"),
                     qgetenv("XDG_SESSION_TYPE"));
}

} // namespace DesktopSession
