#include "WatchedDisplayModes.h"

#include "SignalWatchdog.h"

WatchedDisplayModes::WatchedDisplayModes(DisplayModes& inner, Connection connect)
    : m_inner(inner), m_connect(std::move(connect))
{
}

DisplayMode WatchedDisplayModes::Current()
{
    return m_inner.Current();
}

bool WatchedDisplayModes::Apply(const DisplayMode& mode)
{
    if (!m_told) {
        const DisplayMode before = m_inner.Current();
        if (before.valid) {
            SignalWatchdog::SetRestore([before, connect = m_connect] {
                if (const std::unique_ptr<DisplayModes> own = connect ? connect() : nullptr)
                    Restore(*own, before);
            });
            m_told = true;
        }
    }
    return m_inner.Apply(mode);
}

void WatchedDisplayModes::Restore(DisplayModes& own, const DisplayMode& before)
{
    const DisplayMode now = own.Current();
    if (now.valid && (now.width != before.width || now.height != before.height))
        own.Apply(before);
}
