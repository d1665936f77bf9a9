// The one clock every subsystem reads: the local date and time (page dates, alarms) and monotonic
// counts of milliseconds (elapsed play time, fades, the sleep timer). Code takes a Clock&, so tests
// stand at any moment.
#pragma once

#include <cstdint>

// A local date and time.
struct LocalDateTime {
    int Year = 1970;
    int Month = 1;     // 1 .. 12
    int Day = 1;       // 1 .. 31
    int DayOfWeek = 4; // 0 Sunday .. 6 Saturday
    int Hour = 0;      // 0 .. 23
    int Minute = 0;
    int Second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime LocalNow() const = 0;
    // Milliseconds of a clock that never jumps (not with the calendar, the time zone or a change of
    // the system time); only differences between two readings mean anything.
    virtual int64_t MonotonicMs() const = 0;
    // As MonotonicMs, but it also counts while the machine sleeps (suspend): a countdown of the
    // user's minutes reads it, so it ends on time whatever the machine did meanwhile.
    virtual int64_t BootMs() const { return MonotonicMs(); }
};

class SystemClock final : public Clock {
public:
    LocalDateTime LocalNow() const override;
    int64_t MonotonicMs() const override;
    int64_t BootMs() const override;
};
