#pragma once
// The display modes of the program, as the signal watchdog must know them: before the
// first switch, the mode found is handed to the watchdog, which puts it back through a
// connection of its own should the program be stuck when asked to end.
#include "DisplayModes.h"

#include <functional>
#include <memory>

class WatchedDisplayModes final : public DisplayModes {
public:
    using Connection = std::function<std::unique_ptr<DisplayModes>()>;
    // inner does the work; connect opens another connection to the same display.
    WatchedDisplayModes(DisplayModes& inner, Connection connect);
    DisplayMode Current() override;
    bool Apply(const DisplayMode& mode) override;

    // What the watchdog runs: the mode before goes back when the display shows another.
    static void Restore(DisplayModes& own, const DisplayMode& before);

private:
    DisplayModes& m_inner;
    Connection m_connect;
    bool m_told = false;
};
