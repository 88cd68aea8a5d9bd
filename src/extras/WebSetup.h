#pragma once
// What the web panel's engine needs before the QApplication is constructed: the program's
// own URL scheme (the built-in site), shared OpenGL contexts and the engine's flags. Call it
// once, first thing.
#include <QByteArray>

namespace WebSetup {

void BeforeApplication();

// The name of a function, in every page the engine shows, that runs the page's garbage
// collector at once. The engine's own collector waits until tens of megabytes of discarded
// pages have piled up; a full collection now and then keeps it near what the page uses.
inline constexpr char kCollectorName[] = "__mireloCollectGarbage";

// The engine's JavaScript flags: the collector's name, and heaps sized for small pages
// (--optimize-for-size): the renderer's JavaScript heap stays near 3.4 MB instead of 16, its
// private memory near 11 MB instead of 23, for pages as small as the program's.
QByteArray JavaScriptFlags();

// The engine's command-line flags with the program's JavaScript flags added, quoted as one
// flag. The engine takes a single JavaScript flag and the user's own comes first: flags that
// already hold one are returned unchanged, and then the pages have no collector.
QByteArray WithJavaScriptFlags(const QByteArray& flags);

} // namespace WebSetup
