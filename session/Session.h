// One running Tunaria without its windows: the playlist, what plays (the sequencer), the alarms and
// their scheduler, the volume, the fades and the sleep timer, the commands that wait for a load, and
// the settings. Every way a user acts (menus, toolbar, keys, console, tray, media controls, a second
// start, drops, alarms) calls the commands below; what changed is told to the observers, once per
// change, in the session's own terms. The player's reports come in through the player's port. No
// window code: the windows, the player, the clock, the system volume and the way commands run are
// ports, so tests drive a whole session with fakes.
#pragma once

#include "alarms/AlarmScheduler.h"
#include "alarms/SleepTimer.h"
#include "alarms/VolumeFade.h"
#include "clock/Clock.h"
#include "player/PlaybackSequencer.h"
#include "player/PlayerPort.h"
#include "playlist/PlaylistModel.h"
#include "session/PlaylistUserCommands.h"
#include "session/SessionPorts.h"
#include "session/Settings.h"
#include "session/Volume.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How far Left and Right move within a track, in the console and in the playlist.
inline constexpr int64_t SeekStepMs = 5000;

class Session : private PlaybackWindow, private PlayerEvents {
public:
    Session(PlayerPort& player, const Clock& clock, SessionPorts ports);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- What the session owns; windows read it, only the commands change it ----
    PlaylistModel& Playlist() { return playlist_; }
    const PlaylistModel& Playlist() const { return playlist_; }
    const PlaybackSequencer& Playback() const { return sequencer_; }
    AlarmScheduler& Alarms() { return alarms_; }
    PlayerPort& Player() { return player_; }
    const Clock& SystemTime() const { return clock_; }
    // The player commands that apply now (Play always does).
    const EnabledCommands& Enabled() const { return sequencer_.Enabled(); }
    // The volume, as a step of the bars (0..VolumeSteps).
    int VolumeStep() const { return volumeStep_; }

    // The settings store, opened by the start-up; throws while none is.
    SettingsStorePort& Settings();
    SettingsStorePort* SettingsIfOpen() { return settings_; }
    void OpenSettings(std::unique_ptr<SettingsStorePort> store) {
        ownSettings_ = std::move(store);
        settings_ = ownSettings_.get();
    }
    // A store someone else keeps (tests).
    void UseSettings(SettingsStorePort& store) { settings_ = &store; }

    // The observers hear every change from now on; they must outlive the session or be removed.
    void AddObserver(SessionObserver& observer);
    void RemoveObserver(SessionObserver& observer);
    // The windows the playlist commands ask and show through, once they exist.
    void AttachWindows(PlaylistWindows& windows);
    // The playlist's and the file pane's commands (after AttachWindows).
    PlaylistUserCommands& Playlists();

    // ---- Playback ----
    void PlayPlaylist();
    // One row of the playlist as a single file; -1 (nothing selected) does nothing.
    void PlayRow(int row);
    void PlayFile(const std::string& path);
    // The playlist from `row` on, as if chosen in the console's track list.
    void PlayFromRow(int row);
    // Resumes a pause, replays the last single file, or starts the playlist (again).
    void Play();
    // Pauses, or resumes a pause.
    void Pause();
    void Stop();
    void Next();
    void Previous();
    // What the media controls ask by name: play unless playing (a pause resumes), pause only what
    // plays, toggle, and stop only what plays or pauses.
    void PlayOrResume();
    void PauseIfPlaying();
    void PlayPause();
    void StopIfPlaying();
    // Seeking in the playing or paused track (nothing where the player cannot seek).
    void SeekTo(int64_t ms);
    void SeekBy(int64_t ms);
    void SeekToShare(double share);
    void ToggleRepeat();
    void SetRepeat(bool repeat);
    // The volume from a step of the bars; the system volume follows.
    void SetVolume(int step);
    // The volume as the system's stands, without changing it.
    void ReadVolume();
    // Shows the player's own window when it is hidden, hides it when it is shown.
    void TogglePlayerWindow();
    // Clean-ups of the playlist: the later rows of a file listed before, the rows of files that are
    // gone. The playing track's row stays.
    void RemoveDuplicates();
    void RemoveMissingFiles();
    // An edit of the playlist's rows, which moves the current track with them.
    PlaylistResult EditRows(const std::function<PlaylistResult(PlaylistModel&, PlayState&)>& edit);
    void ApplyControls(PlayerControls controls);
    // The rows moved while the playlist plays: the now-playing text follows the track's number.
    void TrackMoved();

    // The ticks the observers run while asked (SessionObserver's ...TicksWanted).
    void Tick();        // every second while playback's Ticking
    void CheckPlayer(); // about every half second while playback's Watching
    void FadeTick();    // every VolumeFade::StepMs while a fade runs
    void SleepTick();   // every second while the sleep timer counts
    void CheckAlarms(); // every AlarmCheckMs while alarms are enabled

    // ---- Files from outside: a second start, drops, the media controls' OpenUri ----
    // They wait for the load that runs, then run in the order they came.
    void OpenFiles(const std::vector<std::string>& paths, bool play);
    void OpenAndPlay(const std::string& path);

    // ---- Alarms, the fades and the sleep timer ----
    void SetAlarmsEnabled(bool enabled);
    static constexpr int AlarmCheckMs = 5000;
    // The local time the alarms go by (the system's, or a test's).
    void UseAlarmClock(const Clock& clock) { alarmClock_ = &clock; }
    const Clock& AlarmTime() const { return *alarmClock_; }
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
    // Shutdown: the fade and the sleep timer end, so a player left running plays at the user's volume.
    void EndFadeAndSleep();
    // The fades and the sleep timer go by `clock` from now on (tests stand it still); none may run.
    void UseFadeClock(const Clock& clock);

    // ---- Loads ----
    // The windows run a load (with its progress) between these; commands from outside wait meanwhile.
    void LoadBegins();
    void LoadEnds();
    bool Loading() const { return loads_ > 0; }
    // Runs `command` now, or once no load runs (in the order they came).
    void WhenNotLoading(std::function<void()> command);
    // The window closes: the commands waiting for a load are dropped.
    void DropWaitingCommands() { waiting_.clear(); }

private:
    // The fade's port: the player's gain on top of the user's volume, so a fade never moves the bars
    // nor the stored volume; its end stops playback as the Stop command does.
    class PlayerGain final : public FadePort {
    public:
        explicit PlayerGain(Session& session) : session_(session) {}
        int UserVolume() const override { return PlayerPort::FullGain; }
        void ApplyVolume(int gain) override { session_.player_.SetGain(gain); }
        void StopPlayback() override;

    private:
        Session& session_;
    };

    // PlaybackWindow: the sequencer's changes, to every observer.
    void Show(const PlaybackDisplay& changes) override;
    // PlayerEvents: the player's reports, run as commands are.
    void PlayStarted() override;
    void PlayFinished() override;
    void PlayAdvanced(uint32_t token) override;
    void NextFailed(uint32_t token) override;

    // Every entry point runs through here: guarded (busy: under the wait cursor), and the observers
    // told once it settled.
    template <typename Body> void Change(Body body);
    template <typename Body> void Run(bool busy, Body body);
    void Settle();
    template <typename Body> void Start(Body body);
    template <typename Begin> void Wake(int fadeSeconds, Begin start);
    void EndFade();
    void ShowFadeAndSleep();
    void Notify(const std::function<void(SessionObserver&)>& tell);
    void Cleanup(PlaylistResult (PlaylistModel::*clean)(PlayState&), const char* none, const char* one,
                 const char* many);

    PlayerPort& player_;
    const Clock& clock_;
    const Clock* alarmClock_;
    SessionPorts ports_;
    PlaylistModel playlist_;
    PlaybackSequencer sequencer_;
    AlarmScheduler alarms_;
    std::unique_ptr<SettingsStorePort> ownSettings_;
    SettingsStorePort* settings_ = nullptr;
    std::optional<PlaylistUserCommands> playlistCommands_;
    std::vector<SessionObserver*> observers_;

    int volumeStep_ = VolumeSteps;
    PlayerGain gain_{*this};
    std::optional<VolumeFade> fade_;
    std::optional<SleepTimer> sleep_;
    bool fadeTicks_ = false, sleepTicks_ = false;
    std::string sleepText_;

    int loads_ = 0;
    std::vector<std::function<void()>> waiting_;
    int depth_ = 0;
    bool changed_ = false;
};

// Nested commands (an alarm that opens a playlist and plays it) settle once, at the outermost. The
// body is guarded by the runner where it may fail, so it never throws here.
template <typename Body> void Session::Change(Body body) {
    ++depth_;
    body();
    --depth_;
    Settle();
}

template <typename Body> void Session::Run(bool busy, Body body) {
    Change([&] { ports_.Runner.Run(busy, body); });
}
