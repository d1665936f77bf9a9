// What a user can ask of Tunaria's playback, whichever way they ask: the menus, the toolbar, the keys,
// the console, the tray, the media controls, a second start, a drop or an alarm all end here. Each
// command runs guarded (an error is shown once by the central error box) and hands the work to the core
// that owns it: the sequencer decides what plays, the player port carries it to the player. What
// changed comes back to the windows as the sequencer's PlaybackDisplay and as CommandWindows calls.
// The fades (an alarm's fade in, the sleep timer's fade out) work on the player's gain and end here too,
// where every action of the user passes.
#pragma once

#include "alarms/SleepTimer.h"
#include "alarms/VolumeFade.h"
#include "clock/Clock.h"
#include "player/PlaybackSequencer.h"
#include "player/PlayerPort.h"
#include "playlist/PlaylistModel.h"

#include <optional>
#include <string>

// What the commands change beside playback, for the windows to show.
class CommandWindows {
public:
    virtual ~CommandWindows() = default;
    virtual void ShowVolume(int bar) = 0;           // both volume bars at this position (0..32)
    virtual void ShowRepeat(bool repeat) = 0;       // the Repeat Play button
    virtual void ShowPlayerVisible(bool shown) = 0; // the menu's "Show WinPlay3" check
    // Rows a clean-up removed: the playlist's new state, and `note` (how many went) in the status bar.
    virtual void ShowCleanup(const PlaylistResult& result, const std::string& note) = 0;
    // The fade's ticks (FadeTick every VolumeFade::StepMs) run only while a fade runs, the sleep
    // timer's (SleepTick each second) only while it counts: an idle program gets no wake-ups of theirs.
    virtual void RunFadeTicks(bool run) = 0;
    virtual void RunSleepTicks(bool run) = 0;
    // The sleep timer as the main window and the console show it ("Sleep in 23 min"); empty for none.
    virtual void ShowSleepTimer(const std::string& text) = 0;
};

// How far Left and Right move within a track, in the console and in the playlist.
inline constexpr int64_t SeekStepMs = 5000;

class UserCommands {
public:
    // `clock` is what the fades and the sleep timer go by.
    UserCommands(PlaybackSequencer& sequencer, PlayerPort& player, CommandWindows& windows,
                 PlaylistModel& playlist, const Clock& clock);

    // The playlist from its first track.
    void PlayPlaylist();
    // One row of the playlist as a single file; -1 (nothing selected) does nothing.
    void PlayRow(int row);
    // A file as a single file.
    void PlayFile(const std::string& path);
    // The playlist from `row` on, as if chosen in the console's track list.
    void PlayFromRow(int row);
    // Play: resumes a pause, replays the last single file, or starts the playlist (again).
    void Play();
    // Pauses, or resumes a pause.
    void Pause();
    void Stop();
    void Next();
    void Previous();
    // Seeking in the playing or paused track (nothing where the player cannot seek): to `ms` from its
    // start, by `ms` from where it is, or to a share (0..1) of its length.
    void SeekTo(int64_t ms);
    void SeekBy(int64_t ms);
    void SeekToShare(double share);
    void ToggleRepeat();
    void SetRepeat(bool repeat);
    // The volume of both channels from a bar position (0..32); both bars follow.
    void SetVolume(int bar);
    // The volume bars' position as the layer's volume stands, without changing the volume.
    void ReadVolume();
    int VolumeBar() const { return volumeBar_; }
    // Shows the player's own window when it is hidden, hides it when it is shown.
    void TogglePlayerWindow();
    // Clean-ups of the playlist: the later rows of a file listed before, the rows of files that are
    // gone. The playing track's row stays.
    void RemoveDuplicates();
    void RemoveMissingFiles();

    // Every command above that starts, pauses or stops playback, and SetVolume, ends a running fade
    // where it stands: the user's volume is heard again (the user's own choice wins).

    // An alarm's start, as PlayFile or PlayPlaylist: with `fadeSeconds` above 0 the player starts
    // silent and the volume rises evenly to the user's over that time.
    void AlarmPlayFile(const std::string& path, int fadeSeconds);
    void AlarmPlayPlaylist(int fadeSeconds);
    // The sleep timer: the music fades out over `fadeSeconds` and stops `minutes` from now. Set while
    // one runs, it starts anew. Out of range, nothing changes.
    void SetSleepTimer(int minutes, int fadeSeconds);
    void CancelSleepTimer();
    SleepState SleepTimerState() const { return sleep_->State(); }
    int SleepMinutesLeft() const { return sleep_->MinutesLeft(); }
    FadeKind Fading() const { return fade_->Running(); }
    // What the windows' timers call while asked to (CommandWindows::RunFadeTicks, RunSleepTicks).
    void FadeTick();
    void SleepTick();
    // Shutdown: the fade and the sleep timer end, so a player left running plays at the user's volume.
    void EndFadeAndSleep();
    // The fades and the sleep timer go by `clock` from now on (tests stand it still); none may run.
    void UseClock(const Clock& clock);

private:
    // The fade's port: the player's gain on top of the user's volume, so a fade never moves the bars
    // nor the stored volume; its end stops playback as the Stop command does.
    class PlayerGain final : public FadePort {
    public:
        explicit PlayerGain(UserCommands& commands) : commands_(commands) {}
        int UserVolume() const override { return PlayerPort::FullGain; }
        void ApplyVolume(int gain) override { commands_.player_.SetGain(gain); }
        void StopPlayback() override;

    private:
        UserCommands& commands_;
    };

    // Runs a command guarded; `busy` shows the wait cursor while it runs (it may start a player).
    template <typename Body> void Run(bool busy, Body body);
    // A user's action ends the fade where it stands.
    void EndFade();
    // Runs a command that starts the player, ending the fade.
    template <typename Body> void Start(Body body);
    template <typename Begin> void Wake(int fadeSeconds, Begin start);
    // Tells the windows which ticks to run and what to show of the sleep timer, when that changed.
    void ShowFadeAndSleep();

    PlaybackSequencer& sequencer_;
    PlayerPort& player_;
    CommandWindows& windows_;
    PlaylistModel& playlist_;
    int volumeBar_ = 32;
    PlayerGain gain_{*this};
    std::optional<VolumeFade> fade_;
    std::optional<SleepTimer> sleep_;
    bool fadeTicks_ = false, sleepTicks_ = false;
    std::string sleepText_;
};
