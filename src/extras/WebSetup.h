#pragma once
// What the web panel's engine needs before the QApplication is constructed: the program's
// own URL scheme (the built-in site) and shared OpenGL contexts. Call it once, first thing.
namespace WebSetup {

void BeforeApplication();

} // namespace WebSetup
