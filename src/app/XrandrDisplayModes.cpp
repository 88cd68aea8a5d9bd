#include "XrandrDisplayModes.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

struct XrandrDisplayModes::Impl {
    Display* dpy = nullptr;
};

XrandrDisplayModes::XrandrDisplayModes() : d(new Impl)
{
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (display && *display && !(platform && std::strcmp(platform, "xcb") != 0))
        d->dpy = XOpenDisplay(nullptr);
}

XrandrDisplayModes::~XrandrDisplayModes()
{
    if (d->dpy)
        XCloseDisplay(d->dpy);
    delete d;
}

DisplayMode XrandrDisplayModes::Current()
{
    DisplayMode mode;
    if (!d->dpy)
        return mode;
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(d->dpy, &eventBase, &errorBase))
        return mode;
    XRRScreenConfiguration* conf = XRRGetScreenInfo(d->dpy, DefaultRootWindow(d->dpy));
    if (!conf)
        return mode;
    Rotation rotation = 0;
    const SizeID current = XRRConfigCurrentConfiguration(conf, &rotation);
    int nsizes = 0;
    XRRScreenSize* sizes = XRRConfigSizes(conf, &nsizes);
    if (current < nsizes) {
        mode.width = sizes[current].width;
        mode.height = sizes[current].height;
        mode.frequency = XRRConfigCurrentRate(conf);
        mode.valid = true;
    }
    XRRFreeScreenConfigInfo(conf);
    return mode;
}

bool XrandrDisplayModes::Apply(const DisplayMode& mode)
{
    if (!d->dpy || !mode.valid)
        return false;
    Window root = DefaultRootWindow(d->dpy);
    XRRScreenConfiguration* conf = XRRGetScreenInfo(d->dpy, root);
    if (!conf)
        return false;
    Rotation rotation = 0;
    XRRConfigCurrentConfiguration(conf, &rotation);
    int nsizes = 0;
    XRRScreenSize* sizes = XRRConfigSizes(conf, &nsizes);
    int chosen = -1;
    for (int i = 0; i < nsizes; ++i)
        if (sizes[i].width == mode.width && sizes[i].height == mode.height)
            chosen = i;
    bool ok = false;
    if (chosen >= 0) {
        short rate = static_cast<short>(mode.frequency);
        int nrates = 0;
        short* rates = XRRConfigRates(conf, chosen, &nrates);
        bool rateKnown = false;
        for (int i = 0; i < nrates; ++i)
            rateKnown = rateKnown || rates[i] == rate;
        const Status st = rateKnown
            ? XRRSetScreenConfigAndRate(d->dpy, conf, root, chosen, rotation, rate, CurrentTime)
            : XRRSetScreenConfig(d->dpy, conf, root, chosen, rotation, CurrentTime);
        ok = st == Success;
        XSync(d->dpy, False);
    }
    XRRFreeScreenConfigInfo(conf);
    return ok;
}
