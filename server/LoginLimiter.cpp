/*
 * Keeps the failure times of each key in the order they were added; checking and recording both
 * drop expired times before they use the list.
 */
#include "LoginLimiter.h"

void LoginLimiter::Forget(const QString& key, qint64 now)
{
    auto it = m_failures.find(key);
    if (it == m_failures.end())
        return;
    while (!it->isEmpty() && it->first() <= now - m_window)
        it->removeFirst();
    if (it->isEmpty())
        m_failures.erase(it);
}

bool LoginLimiter::Allows(const QString& key, qint64 now)
{
    Forget(key, now);
    // With a maximum of 3, two remembered failures still pass and a third refuses.
    return m_failures.value(key).size() < m_max;
}

void LoginLimiter::Failed(const QString& key, qint64 now)
{
    Forget(key, now);
    // Bounded: a flood of names cannot grow the table without end.
    if (m_failures.size() > 100000)
        m_failures.clear();
    m_failures[key].append(now);
}
