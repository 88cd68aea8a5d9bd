#include "QtScheduler.h"

QtScheduler::QtScheduler()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The call may start the next one, so it is taken out first.
        std::function<void()> fn = std::move(m_pending);
        m_pending = nullptr;
        if (fn)
            fn();
    });
}

void QtScheduler::Start(int ms, std::function<void()> fn)
{
    m_pending = std::move(fn);
    m_timer.start(ms > 0 ? ms : 0);
}

void QtScheduler::Stop()
{
    m_timer.stop();
    m_pending = nullptr;
}
