#include "app/UserCommands.h"

#include "app/ErrorBox.h"
#include "platform/Sound.h"

#include <algorithm>

template <typename Body> void UserCommands::Run(bool busy, Body body) {
    RunCommand(busy, body);
}

void UserCommands::PlayPlaylist() {
    Run(true, [this] { sequencer_.PlayPlaylist(); });
}

void UserCommands::PlayRow(int row) {
    Run(true, [this, row] { sequencer_.PlayOneSong(row); });
}

void UserCommands::PlayFile(const std::string& path) {
    Run(true, [this, &path] { sequencer_.PlayFile(path); });
}

void UserCommands::PlayFromRow(int row) {
    Run(true, [this, row] { sequencer_.ChangeTrack(row); });
}

void UserCommands::Play() {
    Run(true, [this] { sequencer_.ConsolePlay(); });
}

void UserCommands::Pause() {
    Run(false, [this] { sequencer_.PauseClick(); });
}

void UserCommands::Stop() {
    Run(false, [this] { sequencer_.StopClick(); });
}

void UserCommands::Next() {
    Run(true, [this] { sequencer_.FFClick(); });
}

void UserCommands::Previous() {
    Run(true, [this] { sequencer_.RWClick(); });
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
