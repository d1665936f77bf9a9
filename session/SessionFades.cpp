// The alarms, the fades and the sleep timer: an alarm's fade in, the sleep timer's fade out, on the
// player's gain, ended by any action of the user.
#include "session/Session.h"

#include "base/Localized.h"

void Session::PlayerGain::StopPlayback() {
    if (session_.sequencer_.Play().Playing)
        session_.Stop();
}

void Session::UseFadeClock(const Clock& clock) {
    sleep_.reset();
    fade_.emplace(clock, gain_);
    sleep_.emplace(clock, *fade_);
}

void Session::EndFade() {
    fade_->Interrupt();
    ShowFadeAndSleep();
}

// The player starts at the gain set last, so silence set before the start is its first sound. The fade
// is begun again once the player plays, to rise over the whole time from there; a start that failed
// leaves the user's volume for the next.
template <typename Begin> void Session::Wake(int fadeSeconds, Begin start) {
    Change([&] {
        if (fadeSeconds <= 0) {
            EndFade();
            start();
            return;
        }
        fade_->FadeIn(fadeSeconds);
        start();
        if (sequencer_.Play().Playing)
            fade_->FadeIn(fadeSeconds);
        else
            fade_->Interrupt();
        ShowFadeAndSleep();
    });
}

void Session::AlarmPlayFile(const std::string& path, int fadeSeconds) {
    Wake(fadeSeconds,
         [this, &path] { ports_.Runner.Run(true, [this, &path] { sequencer_.PlayFile(path); }); });
}

void Session::AlarmPlayPlaylist(int fadeSeconds) {
    Wake(fadeSeconds, [this] { ports_.Runner.Run(true, [this] { sequencer_.PlayPlaylist(); }); });
}

void Session::SetSleepTimer(int minutes, int fadeSeconds) {
    Change([&] {
        sleep_->Set(minutes, fadeSeconds);
        ShowFadeAndSleep();
    });
}

void Session::CancelSleepTimer() {
    Change([this] {
        sleep_->Cancel();
        ShowFadeAndSleep();
    });
}

void Session::EndFadeAndSleep() {
    Change([this] {
        sleep_->Cancel();
        EndFade();
    });
}

void Session::FadeTick() {
    Change([this] {
        fade_->Tick();
        ShowFadeAndSleep();
    });
}

// A paused track is no music playing: the timer just ends and the pause stays.
void Session::SleepTick() {
    Change([this] {
        sleep_->Tick(sequencer_.Play().Playing && !sequencer_.Paused());
        ShowFadeAndSleep();
    });
}

void Session::ShowFadeAndSleep() {
    const bool fading = fade_->Running() != FadeKind::None;
    if (fading != fadeTicks_) {
        fadeTicks_ = fading;
        Notify([fading](SessionObserver& o) { o.FadeTicksWanted(fading); });
    }
    const SleepState state = sleep_->State();
    if ((state == SleepState::Counting) != sleepTicks_) {
        sleepTicks_ = state == SleepState::Counting;
        Notify([this](SessionObserver& o) { o.SleepTicksWanted(sleepTicks_); });
    }
    const std::string text =
        state == SleepState::Counting
            ? Substitute(Localized("Session", "Sleep in %1 min"), {std::to_string(sleep_->MinutesLeft())})
        : state == SleepState::FadingOut ? Localized("Session", "Sleep: fading out")
                                         : "";
    if (text != sleepText_) {
        sleepText_ = text;
        Notify([&text](SessionObserver& o) { o.SleepTimerChanged(text); });
    }
}

// ---- Alarms ----

void Session::SetAlarmsEnabled(bool enabled) {
    Change([this, enabled] {
        alarms_.SetAlarmsEnabled(enabled);
        const bool run = alarms_.AlarmsEnabled();
        Notify([run](SessionObserver& o) { o.AlarmTicksWanted(run); });
    });
}

// The scheduler decides what falls due; a file plays at once, a playlist waits for the load that runs.
// A fade that cannot be read is shown as any settings error, and the alarm still rings.
void Session::CheckAlarms() {
    Run(true, [this] {
        const AlarmTick tick = alarms_.CheckAlarm(alarmClock_->LocalNow(), sequencer_.Play().Playing);
        if (!tick.Start)
            return;
        const std::string file = tick.Start->Parsed.File;
        int fadeSeconds = 0;
        ports_.Runner.Run(false,
                          [this, &fadeSeconds] { fadeSeconds = Read(Settings(), AlarmFadeSecondsSetting); });
        if (tick.Start->Action == AlarmAction::PlayFile) {
            AlarmPlayFile(file, fadeSeconds);
            return;
        }
        WhenNotLoading([this, file, fadeSeconds] {
            Run(false, [&] { Playlists().AlarmPlayPlaylist(file, fadeSeconds); });
        });
    });
}
