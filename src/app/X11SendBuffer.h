#pragma once
// The send buffer of the program's connection to the X server.
class QGuiApplication;

namespace X11SendBuffer {
// Makes room for a whole hint tick's pixels (about 128 KB at 1024 x 768) on the connection,
// so that sending them never waits for the server to read the part before (a wakeup of
// its own, seven times a second with the hint on). Nothing on other platforms.
void Widen(QGuiApplication& app);
} // namespace X11SendBuffer
