// What the fade and the sleep timer tests stand on: a clock that moves only when a test moves it, and
// playback that records every volume applied and every stop, in order.
#pragma once

#include "alarms/VolumeFade.h"
#include "clock/Clock.h"

#include <functional>
#include <vector>

class FakeClock : public Clock {
public:
    LocalDateTime LocalNow() const override { return {}; }
    int64_t MonotonicMs() const override { return Ms; }
    int64_t BootMs() const override { return Ms + AsleepMs; }

    int64_t Ms = 1'000'000;
    int64_t AsleepMs = 0; // time the machine slept, which MonotonicMs does not count
};

class FakePlayback : public FadePort {
public:
    // A volume applied, or a stop (as -1).
    static constexpr int Stopped = -1;

    int UserVolume() const override { return User; }
    void ApplyVolume(int volume) override { Events.push_back(volume); }
    void StopPlayback() override {
        Events.push_back(Stopped);
        if (OnStop)
            OnStop();
    }

    int User = 32 * 2047; // the bars at the top
    std::vector<int> Events;
    std::function<void()> OnStop;
};
