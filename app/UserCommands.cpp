#include "app/UserCommands.h"

#include "app/ErrorBox.h"
#include "platform/Sound.h"

#include <algorithm>

UserCommands::UserCommands(PlaybackSequencer& sequencer, PlayerPort& player, CommandWindows& windows,
                           PlaylistModel& playlist, const Clock& clock)
    : sequencer_(sequencer), player_(player), windows_(windows), playlist_(playlist) {
    UseClock(clock);
}

template <typename Body> void UserCommands::Run(bool busy, Body body) {
    RunCommand(busy, body);
}

// A start ends the fade: the new instance begins at the user's volume, while the one playing, about
// to give way, keeps its step rather than sound at full for a moment. A start that replaced nothing
// still ends the fade. A pause or a stop ends it after, so the last sound before the silence is not a
// jump to full volume.
template <typename Body> void UserCommands::Start(Body body) {
    if (fade_->Running() != FadeKind::None)
        player_.SetStartGain(PlayerPort::FullGain);
    Run(true, body);
    EndFade();
}

void UserCommands::PlayPlaylist() {
    Start([this] { sequencer_.PlayPlaylist(); });
}

void UserCommands::PlayRow(int row) {
    Start([this, row] { sequencer_.PlayOneSong(row); });
}

void UserCommands::PlayFile(const std::string& path) {
    Start([this, &path] { sequencer_.PlayFile(path); });
}

void UserCommands::PlayFromRow(int row) {
    Start([this, row] { sequencer_.ChangeTrack(row); });
}

void UserCommands::Play() {
    Start([this] { sequencer_.ConsolePlay(); });
}

void UserCommands::Pause() {
    Run(false, [this] { sequencer_.PauseClick(); });
    EndFade();
}

void UserCommands::Stop() {
    Run(false, [this] { sequencer_.StopClick(); });
    EndFade();
}

void UserCommands::Next() {
    Start([this] { sequencer_.FFClick(); });
}

void UserCommands::Previous() {
    Start([this] { sequencer_.RWClick(); });
}

void UserCommands::SeekTo(int64_t ms) {
    Run(false, [this, ms] { sequencer_.SeekTo(ms); });
}

void UserCommands::SeekBy(int64_t ms) {
    Run(false, [this, ms] { sequencer_.SeekBy(ms); });
}

void UserCommands::SeekToShare(double share) {
    Run(false, [this, share] { sequencer_.SeekToShare(share); });
}

void UserCommands::ToggleRepeat() {
    SetRepeat(!sequencer_.RepeatPlay());
}

void UserCommands::SetRepeat(bool repeat) {
    sequencer_.SetRepeatPlay(repeat);
    windows_.ShowRepeat(repeat);
}

// Both channels at the bar's position times 2047; the bars hold 0..32.
void UserCommands::SetVolume(int bar) {
    volumeBar_ = std::clamp(bar, 0, 32);
    const DWORD v = DWORD(volumeBar_ * 2047) & 0xFFFF;
    waveOutSetVolume(nullptr, v | (v << 16));
    windows_.ShowVolume(volumeBar_);
    EndFade();
}

void UserCommands::ReadVolume() {
    DWORD volume = 0;
    volumeBar_ = waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR
                     ? std::min(32, int((volume & 0xFFFF) / 2038))
                     : 32;
    windows_.ShowVolume(volumeBar_);
}

void UserCommands::TogglePlayerWindow() {
    Run(false, [this] { windows_.ShowPlayerVisible(player_.ToggleVisible()); });
}

namespace {

std::string Rows(int count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

} // namespace

void UserCommands::RemoveDuplicates() {
    Run(true, [this] {
        const PlaylistResult result = playlist_.RemoveDuplicates(sequencer_.Play());
        windows_.ShowCleanup(
            result, result.RemovedRows == 0
                        ? "No duplicate rows"
                        : Rows(result.RemovedRows, " duplicate row removed", " duplicate rows removed"));
    });
}

void UserCommands::RemoveMissingFiles() {
    Run(true, [this] {
        const PlaylistResult result = playlist_.RemoveMissingFiles(sequencer_.Play());
        windows_.ShowCleanup(result, result.RemovedRows == 0
                                         ? "No missing files"
                                         : Rows(result.RemovedRows, " row of a missing file removed",
                                                " rows of missing files removed"));
    });
}

// ---- Fades and the sleep timer ----

void UserCommands::PlayerGain::StopPlayback() {
    if (commands_.sequencer_.Play().Playing)
        commands_.Stop();
}

void UserCommands::UseClock(const Clock& clock) {
    sleep_.reset();
    fade_.emplace(clock, gain_);
    sleep_.emplace(clock, *fade_);
}

void UserCommands::EndFade() {
    fade_->Interrupt();
    ShowFadeAndSleep();
}

// The player starts at the gain set last, so silence set before the start is its first sound. The fade
// is begun again once the player plays, to rise over the whole time from there; a start that failed
// leaves the user's volume for the next.
template <typename Begin> void UserCommands::Wake(int fadeSeconds, Begin start) {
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
}

void UserCommands::AlarmPlayFile(const std::string& path, int fadeSeconds) {
    Wake(fadeSeconds, [this, &path] { Run(true, [this, &path] { sequencer_.PlayFile(path); }); });
}

void UserCommands::AlarmPlayPlaylist(int fadeSeconds) {
    Wake(fadeSeconds, [this] { Run(true, [this] { sequencer_.PlayPlaylist(); }); });
}

void UserCommands::SetSleepTimer(int minutes, int fadeSeconds) {
    sleep_->Set(minutes, fadeSeconds);
    ShowFadeAndSleep();
}

void UserCommands::CancelSleepTimer() {
    sleep_->Cancel();
    ShowFadeAndSleep();
}

void UserCommands::EndFadeAndSleep() {
    sleep_->Cancel();
    EndFade();
}

void UserCommands::FadeTick() {
    fade_->Tick();
    ShowFadeAndSleep();
}

// A paused track is no music playing: the timer just ends and the pause stays.
void UserCommands::SleepTick() {
    sleep_->Tick(sequencer_.Play().Playing && !sequencer_.Paused());
    ShowFadeAndSleep();
}

void UserCommands::ShowFadeAndSleep() {
    const bool fading = fade_->Running() != FadeKind::None;
    if (fading != fadeTicks_) {
        fadeTicks_ = fading;
        windows_.RunFadeTicks(fading);
    }
    const SleepState state = sleep_->State();
    if ((state == SleepState::Counting) != sleepTicks_) {
        sleepTicks_ = state == SleepState::Counting;
        windows_.RunSleepTicks(sleepTicks_);
    }
    const std::string text = state == SleepState::Counting
                                 ? "Sleep in " + std::to_string(sleep_->MinutesLeft()) + " min"
                             : state == SleepState::FadingOut ? "Sleep: fading out"
                                                              : "";
    if (text != sleepText_) {
        sleepText_ = text;
        windows_.ShowSleepTimer(text);
    }
}
