#pragma once
// The display mode through XRandR on X11. Elsewhere (Wayland, offscreen) it reports no mode,
// so the program never switches.
#include "DisplayModes.h"

class XrandrDisplayModes final : public DisplayModes {
public:
    XrandrDisplayModes();
    ~XrandrDisplayModes() override;
    DisplayMode Current() override;
    bool Apply(const DisplayMode& mode) override;

private:
    struct Impl;
    Impl* d;
};
