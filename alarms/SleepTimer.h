// The sleep timer: the music stops a number of minutes from now, fading out first. It counts on the
// clock's BootMs, so a machine that slept through the end finds the timer over on waking.
#pragma once

#include "alarms/VolumeFade.h"
#include "alarms/WakeSleepSettings.h"
#include "base/Localized.h"
#include "clock/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class SleepState { Off, Counting, FadingOut };

class SleepTimer {
public:
    // The fade is the one the alarms use too: a user's action ends whichever runs with one call.
    SleepTimer(const Clock& clock, VolumeFade& fade);

    // Sets, or changes, the timer: it ends `minutes` from now and fades out over `fadeSeconds` (in the
    // ranges of SleepMinutesSetting and SleepFadeSecondsSetting). A fade out of the timer before it
    // ends where it stands. Out of range: false, and nothing changes.
    bool Set(int minutes, int fadeSeconds);
    // No timer; a fade out of its end ends where it stands and the user's volume is heard again.
    void Cancel();

    SleepState State() const;
    // Whole minutes left while counting, rounded up (just set to 30: 30); 0 otherwise.
    int MinutesLeft() const;
    // At each tick of the timer that shows the minutes left (and at least once a second). At the end,
    // with music playing (not paused), the fade out begins, and stops playback when it is over; with
    // nothing playing the timer just ends.
    void Tick(bool playing);

private:
    const Clock& clock_;
    VolumeFade& fade_;
    SleepState state_ = SleepState::Off;
    int64_t endMs_ = 0;
    int fadeSeconds_ = 0;
};

struct SleepChoice {
    int Minutes;
    int FadeSeconds;
};

inline constexpr const char* InvalidSleepMinutesText = TUNARIA_TR("Alarms", "Choose 1 to 1440 minutes.");
inline constexpr const char* InvalidFadeSecondsText =
    TUNARIA_TR("Alarms", "Choose a fade of 0 to 600 seconds.");

// The dialog's two boxes: whole numbers in range, blanks around them allowed. Otherwise `error` gets
// the message to show (the minutes' first) and nothing is returned.
std::optional<SleepChoice> ReadSleepChoice(std::string_view minutesText, std::string_view fadeSecondsText,
                                           std::string& error);
