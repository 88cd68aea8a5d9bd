#pragma once
// The local calendar day of a moment, for long runs of moments in time order: the bounds of
// the last day looked up are kept, so a run within one day costs one time-zone lookup.
#include <QDate>

#include <cstdint>

class LocalDays {
public:
    // The local date of a time in seconds since 1970-01-01 UTC.
    QDate DayOf(int64_t time);

private:
    int64_t m_start = 1; // [m_start, m_end) is m_day; empty at first
    int64_t m_end = 0;
    QDate m_day;
};
