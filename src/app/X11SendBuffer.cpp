#include "X11SendBuffer.h"

#include <QGuiApplication>

#include <sys/socket.h>

#include <X11/Xlib.h>

void X11SendBuffer::Widen(QGuiApplication& app)
{
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    // The kernel caps it at net.core.wmem_max; what it grants is enough either way.
    int size = 1 << 20;
    setsockopt(ConnectionNumber(x11->display()), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}
