#include "LocalDays.h"

#include <QDateTime>

QDate LocalDays::DayOf(int64_t time)
{
    if (time >= m_start && time < m_end)
        return m_day;
    m_day = QDateTime::fromSecsSinceEpoch(time).date();
    m_start = m_day.startOfDay().toSecsSinceEpoch();
    m_end = m_day.addDays(1).startOfDay().toSecsSinceEpoch();
    return m_day;
}
