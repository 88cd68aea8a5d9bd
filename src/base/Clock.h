#pragma once
// Wall-clock seconds for the seeds of the colour generators. Tests fix it.
#include <ctime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t Now() = 0;
};

class SystemClock final : public Clock {
public:
    std::time_t Now() override { return std::time(nullptr); }
};
