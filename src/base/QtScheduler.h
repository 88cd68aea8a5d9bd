#pragma once
// The scheduler of the running program: a single-shot Qt timer.
#include "Scheduler.h"

#include <QTimer>

class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    void Start(int ms, std::function<void()> fn) override;
    void Stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_pending;
};
