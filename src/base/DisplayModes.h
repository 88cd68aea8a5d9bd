#pragma once
// The screen's display mode: read, switched while the program runs, and put back at exit.
#include <cstdint>

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frequency = 0; // refresh rate in Hz, 0 when unknown
    uint32_t fields = 0;   // which fields a switch applies
    bool valid = false;
};

constexpr uint32_t DM_PELSWIDTH = 0x80000;
constexpr uint32_t DM_PELSHEIGHT = 0x100000;
constexpr uint32_t DM_DISPLAYFREQUENCY = 0x400000;

class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    virtual DisplayMode Current() = 0;
    // Applies a mode; false when the system refused it.
    virtual bool Apply(const DisplayMode& mode) = 0;
};

// The switch rule: only a mode with neither width 1024 nor height 768 is changed.
inline bool NeedsDisplaySwitch(const DisplayMode& m)
{
    return m.valid && m.height != 768 && m.width != 1024;
}

inline DisplayMode SwitchedDisplayMode(DisplayMode m)
{
    m.width = 1024;
    m.height = 768;
    m.fields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    return m;
}
