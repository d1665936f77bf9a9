// The settings of the alarm fade and the sleep timer: whole numbers beside the other options, each with
// the range it is kept in and the default that an absent value reads as.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

struct NumberSetting {
    const char* Name;
    int Min;
    int Max;
    int Default;

    // The stored value brought into range (a value edited by hand); the default when none is stored.
    constexpr int Read(std::optional<int32_t> stored) const {
        return stored ? int(std::clamp<int32_t>(*stored, Min, Max)) : Default;
    }
    constexpr bool Holds(long value) const { return value >= Min && value <= Max; }
};

// "Fade in alarms over [n] seconds"; 0 starts alarms at the user's volume.
inline constexpr NumberSetting AlarmFadeSecondsSetting{"AlarmFadeSeconds", 0, 600, 0};
// The sleep timer's last choice, which its dialog proposes.
inline constexpr NumberSetting SleepMinutesSetting{"SleepMinutes", 1, 1440, 30};
// "Fade out over [n] seconds" at the sleep timer's end.
inline constexpr NumberSetting SleepFadeSecondsSetting{"SleepFadeSeconds", 0, 600, 30};
