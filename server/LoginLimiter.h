#pragma once
// Slows down password guessing: after too many failed logins for one account, or from one
// address, within a window, further tries are refused until the window has passed.
#include <QHash>
#include <QList>
#include <QString>

class LoginLimiter {
public:
    LoginLimiter(int maxFailures, qint64 windowMs) : m_max(maxFailures), m_window(windowMs) {}

    bool Allows(const QString& key, qint64 now);
    void Failed(const QString& key, qint64 now);
    void Succeeded(const QString& key) { m_failures.remove(key); }

private:
    void Forget(const QString& key, qint64 now);
    int m_max;
    qint64 m_window;
    QHash<QString, QList<qint64>> m_failures;
};
