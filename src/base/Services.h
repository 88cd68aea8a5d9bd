#pragma once
// What the main window needs from outside the program: the display, the scheduler of timed
// sequences, the clock, message boxes, modal dialogs and menus, and the system browser. The program uses the real
// ones; tests pass fakes.
#include "Clock.h"
#include "Dialogs.h"
#include "DisplayModes.h"
#include "MessageBoxes.h"
#include "Scheduler.h"
#include "UrlOpener.h"

struct Services {
    DisplayModes* display = nullptr; // null: the display mode is never switched
    Scheduler* scheduler = nullptr;
    // The scheduler of the short visible answers to the play (stars, pulses, flashes of a
    // refused piece), apart from the play's own so that neither replaces the other's call.
    Scheduler* effects = nullptr;
    Clock* clock = nullptr;
    MessageBoxes* messages = nullptr;
    Dialogs* dialogs = nullptr;
    UrlOpener* browser = nullptr;
    // Skip the closing credits (ending by a signal, or tests).
    bool skipCredits = false;
};
