/*
 * Counts down to a moment on the boot clock and then hands over to the shared VolumeFade, which
 * lowers the sound and stops playback. Set starts the count, Tick notices its end, and Cancel or a
 * new Set breaks off a fade out already begun. The timer is not told when the fade ends; State
 * works that out by asking the fade. ReadSleepChoice turns the dialog's texts into numbers that
 * Set accepts.
 */
#include "alarms/SleepTimer.h"

namespace {

constexpr int64_t MinuteMs = 60 * 1000;

// Digits only, at most nine of them, blanks around them allowed.
std::optional<long> WholeNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // Nine digits stay below 1,000,000,000, which fits even a 32-bit long.
    if (text.size() > 9)
        return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

SleepTimer::SleepTimer(const Clock& clock, VolumeFade& fade) : clock_(clock), fade_(fade) {}

bool SleepTimer::Set(int minutes, int fadeSeconds) {
    if (!SleepMinutesSetting.Holds(minutes) || !SleepFadeSecondsSetting.Holds(fadeSeconds))
        return false;
    // State() is asked rather than state_, so a fade in that has since taken over is left running.
    if (State() == SleepState::FadingOut)
        fade_.Interrupt();
    state_ = SleepState::Counting;
    endMs_ = clock_.BootMs() + minutes * MinuteMs;
    fadeSeconds_ = fadeSeconds;
    return true;
}

void SleepTimer::Cancel() {
    if (State() == SleepState::FadingOut)
        fade_.Interrupt();
    state_ = SleepState::Off;
}

SleepState SleepTimer::State() const {
    // The fade out is over, or a user's action or another fade ended it.
    if (state_ == SleepState::FadingOut && fade_.Running() != FadeKind::Out)
        return SleepState::Off;
    return state_;
}

int SleepTimer::MinutesLeft() const {
    if (state_ != SleepState::Counting)
        return 0;
    const int64_t left = endMs_ - clock_.BootMs();
    // Rounds up: 60,001 ms left gives 2 minutes, 60,000 ms gives 1.
    return left <= 0 ? 0 : int((left + MinuteMs - 1) / MinuteMs);
}

void SleepTimer::Tick(bool playing) {
    if (state_ != SleepState::Counting || clock_.BootMs() < endMs_)
        return;
    if (!playing) {
        state_ = SleepState::Off;
        return;
    }
    // Set before the call because a fade of 0 seconds runs to its end, stop included, inside
    // FadeOut.
    state_ = SleepState::FadingOut;
    fade_.FadeOut(fadeSeconds_);
}

std::optional<SleepChoice> ReadSleepChoice(std::string_view minutesText, std::string_view fadeSecondsText,
                                           std::string& error) {
    const std::optional<long> minutes = WholeNumber(minutesText);
    if (!minutes || !SleepMinutesSetting.Holds(*minutes)) {
        error = InvalidSleepMinutesText;
        return std::nullopt;
    }
    const std::optional<long> fadeSeconds = WholeNumber(fadeSecondsText);
    if (!fadeSeconds || !SleepFadeSecondsSetting.Holds(*fadeSeconds)) {
        error = InvalidFadeSecondsText;
        return std::nullopt;
    }
    return SleepChoice{int(*minutes), int(*fadeSeconds)};
}
