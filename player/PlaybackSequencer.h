// What the outside player plays next, and everything the windows show about it: the play state, the
// elapsed-time clock, the now-playing texts. No window code: the player, the clock and the windows are
// ports, so tests drive the sequencer with fakes.
#pragma once

#include "clock/Clock.h"
#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The outside player, one instance at a time.
class PlayerPort {
public:
    virtual ~PlayerPort() = default;
    // Closes the running instance and starts a new one on `path`, waiting (bounded) until it is ready
    // and watched. False when no ready player came up: nothing plays then.
    virtual bool StartFile(const std::string& path) = 0;
    // WINPLAY_CMD_PLAY, WINPLAY_CMD_STOP or WINPLAY_CMD_PAUSE to the current instance.
    virtual void SendCommand(int command) = 0;
    // Whether the current instance still runs.
    virtual bool InstanceAlive() = 0;
    // The process of the current instance, 0 when there is none. Reports posted by any other process
    // come from an instance already closed (or from elsewhere) and are stale.
    virtual uint32_t InstanceProcess() const = 0;
    // Whether the current instance's start and end reach the program (it is hooked).
    virtual bool InstanceReports() const = 0;
};

// Which windows come forward when playing starts.
enum class PlayWindow {
    Unchanged,
    ConsoleOrMain, // the console (main window hidden) when ShowConsole is set, else the main window in front
    ConsoleIfVisible, // the console (main window hidden) when ShowConsole is set and a window is visible
};

enum class TrackBoxChange { Unchanged, Refill, Clear };

// What an operation changed on screen. A field left unset keeps what the window shows.
struct PlaybackDisplay {
    std::optional<std::string> NowPlaying; // main status panel 3
    std::optional<std::string> TrayTip;    // the whole tip, "Tunaria - ..." cut to fit
    // The console.
    std::optional<std::string> Song, Artist, Bitrate, Time; // lblSongName, lblArtist, lblBitrate, lblTime
    std::optional<int> Progress;                            // width of shpStatus
    std::optional<std::string> PlaylistTime, TrackTime, PlayStatus; // console status panels 0, 1, 2
    TrackBoxChange Tracks = TrackBoxChange::Unchanged; // cmbTrack filled from the playlist or emptied
    std::optional<int> SelectTrack;                    // then this item of cmbTrack selected
    // The main window and the player.
    std::optional<bool> ClockRunning; // Timer2
    PlayerControls Controls = PlayerControls::Unchanged;
    PlayWindow Window = PlayWindow::Unchanged;
    bool PlayerMissing = false; // no ready player came up: tell the user

    bool Empty() const;
};

// The windows as the sequencer sees them: it hands them its changes and reads two texts that other
// parts of the program write too.
class PlaybackWindow {
public:
    virtual ~PlaybackWindow() = default;
    virtual void Show(const PlaybackDisplay& changes) = 0;
    virtual std::string PlaylistTimeText() const = 0; // main status panel 2
    virtual std::string NowPlayingText() const = 0;   // main status panel 3
};

inline constexpr size_t StatusTextLimit = 255; // status bar texts
inline constexpr size_t TrayTipLimit = 63;     // the tray icon's tip

// `text` cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutText(std::string text, size_t limit);
// "Tunaria - " and the text, cut to the tip's size.
std::string TrayTipText(const std::string& text);
// "%d:%02d" of whole seconds.
std::string MinutesSeconds(int64_t seconds);

class PlaybackSequencer {
public:
    using TrackReader = std::function<int(TTrackInfo&, const std::string&)>;

    // `reader` fills a track's information (ReadShownTrackInfo unless a test gives another).
    PlaybackSequencer(PlayerPort& player, const PlaylistModel& playlist, const Clock& clock,
                      PlaybackWindow& window, TrackReader reader = {});

    // The main window's play commands. `selectedRow` is the playlist's selected row, -1 for none.
    void PlayPlaylist();
    void PlayOneSong(int selectedRow);
    void PlayFile(const std::string& path);
    void PauseClick();
    void StopClick();
    void RWClick();
    void FFClick();
    // Flips repeat play; returns the new state for the button.
    bool btnRepeatClick();
    void SetRepeatPlay(bool repeat) { repeatPlay_ = repeat; }

    // The console: its play button (also the tray's Play) and its track box.
    void ConsolePlay();
    void ChangeTrack(int row);

    // The player's reports, with the process that posted them.
    void PlayStarted(uint32_t sender);
    void PlayFinished(uint32_t sender);
    // Called about every half second. A player that ended by itself (killed, crashed) is taken as the
    // end of its track; so is a hooked player that has not reported a start StartReportWaitMs after it
    // was started (a file it could not play ends before the hook sees it). A Stop whose end report never
    // came (the player stopped before its start was reported) is taken as done after StopReportWaitMs.
    void CheckPlayer();
    static constexpr int64_t StartReportWaitMs = 3000;
    static constexpr int64_t StopReportWaitMs = 2000;
    // A playback shorter than this did not really play: repeat never restarts a pass of the playlist
    // (or a single file) in which nothing played longer, so files that cannot be played never loop.
    static constexpr int64_t PlayedEnoughMs = 250;
    // Timer2: the elapsed time and the progress bar of `barWidth` pixels (the width of Shape1).
    void Timer2Timer(int barWidth);

    // The play state: the playlist's editing reads and moves CurrentTrack.
    PlayState& Play() { return state_; }
    const PlayState& Play() const { return state_; }
    bool Paused() const { return paused_; }
    bool RepeatPlay() const { return repeatPlay_; }
    int32_t TrackSeconds() const { return trackSeconds_; }
    // The file last handed to the player, its information and how it was read (a TTrackInfoResult).
    const std::string& CurrentFile() const { return currentFile_; }
    const TTrackInfo& CurrentTrackInfo() const { return trackInfo_; }
    int CurrentTagResult() const { return tagResult_; }
    // Milliseconds the current track has played (pauses left out).
    int64_t ElapsedMs() const;

private:
    template <typename Operation> void Run(Operation operation);
    void Flush();

    void ReadTrack(const std::string& path);
    std::string ShownName(const std::string& path) const;
    void ShowTrackOnConsole(const std::string& song);
    bool StartTrack(const std::string& path, int trackIndex);
    void PlayAsSingleFile(const std::string& path);
    void PlayFromFirstTrack();
    void Skip(int delta);
    void ReplayCurrentFile();
    void ReplayInPlayer();
    void Finish(bool playerGone);
    void ShowStopped(bool playlistEnded);
    void Resume();
    void Pause();
    void StartClock();
    void ResetClock();

    PlayerPort& player_;
    const PlaylistModel& playlist_;
    const Clock& clock_;
    PlaybackWindow& window_;
    TrackReader reader_;

    PlayState state_;
    bool paused_ = false;
    bool repeatPlay_ = false;
    std::string currentFile_;
    TTrackInfo trackInfo_{};
    int tagResult_ = 0;
    int32_t trackSeconds_ = 0;

    // The elapsed-time clock: milliseconds played before the current play segment, and the segment's
    // start, unset until the player reports that it plays.
    int64_t playedMs_ = 0;
    std::optional<int64_t> playStartMs_;
    int64_t pauseMomentMs_ = 0;
    std::string pausedText_;
    std::optional<int64_t> stopMs_;     // a Stop waits for the player's end report since then
    std::optional<int64_t> startedMs_;  // the current instance was started then, its start unreported
    std::optional<int64_t> swallowEnd_; // the Stop's late end report, until then, is not the replay's
    bool passPlayed_ = false;           // something of this pass played at least PlayedEnoughMs

    PlaybackDisplay pending_;
    int depth_ = 0;
};
