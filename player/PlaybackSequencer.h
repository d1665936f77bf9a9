// What the outside player plays next, and everything the windows show about it: the play state, the
// elapsed-time clock, the now-playing texts. No window code: the player, the clock and the windows are
// ports, so tests drive the sequencer with fakes.
#pragma once

#include "clock/Clock.h"
#include "mp3info/TrackInfo.h"
#include "player/PlayerPort.h"
#include "playlist/PlaylistModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which windows come forward when playing starts.
enum class PlayWindow {
    Unchanged,
    ConsoleOrMain, // the console (main window hidden) when ShowConsole is set, else the main window in front
    ConsoleIfVisible, // the console (main window hidden) when ShowConsole is set and a window is visible
};

enum class TrackListChange { Unchanged, Refill, Clear };

// Which of the player's commands may be used now. Play always may.
struct EnabledCommands {
    bool Pause = false, Stop = false;
    bool Skip = false; // Previous Track and Next Track
    // The console's Previous and Next follow a new play only, not a new or emptied playlist.
    bool ConsoleSkip = false;
    bool operator==(const EnabledCommands&) const = default;
};

// What an operation changed, in the terms of playback; each window shows its part. A field left
// unset keeps what the windows show.
struct PlaybackDisplay {
    std::optional<std::string> NowPlaying; // "Playing... title (Track n)", "Stopped", ...
    std::optional<std::string> TrayTip;    // the whole tip, "Tunaria - ..." cut to fit
    // The track: its title, artist, bitrate, elapsed time and progress (a fraction of the track, 0..1).
    std::optional<std::string> Title, Artist, Bitrate, Elapsed;
    // The file whose tag holds the track's cover (ReadTagPicture reads it), empty when there is none.
    std::optional<std::string> Cover;
    std::optional<double> Progress;
    std::optional<std::string> PlaylistTime, TrackTime,
        PlayStatus; // PlayStatus: "Playing...", "Stopped", ...
    TrackListChange Tracks =
        TrackListChange::Unchanged; // the list of tracks filled from the playlist or emptied
    std::optional<int> SelectTrack; // then this track of it selected
    std::optional<bool> Ticking;    // whether Tick() is wanted every second (the elapsed time runs)
    // Whether CheckPlayer() is wanted about every half second: something plays or a Stop waits for its
    // end report. Otherwise there is nothing to notice, and an idle program need not wake.
    std::optional<bool> Watching;
    std::optional<EnabledCommands> Commands;
    PlayWindow Window = PlayWindow::Unchanged;
    std::optional<std::string> PlayerProblem; // no ready player came up: tell the user this
    bool TrackStarted = false;                // a track began from its start (not a resume or a seek)

    bool Empty() const;
};

// The windows as the sequencer sees them: it hands them its changes.
class PlaybackWindow {
public:
    virtual ~PlaybackWindow() = default;
    virtual void Show(const PlaybackDisplay& changes) = 0;
};

inline constexpr size_t StatusTextLimit = 255; // status bar texts
inline constexpr size_t TrayTipLimit = 63;     // the tray icon's tip

// `text` cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutText(std::string text, size_t limit);
// "Tunaria - " and the text, cut to the tip's size.
std::string TrayTipText(const std::string& text);
// "%d:%02d" of whole seconds.
std::string MinutesSeconds(int64_t seconds);

// It listens to the playlist: a player that takes the next file ahead of time always holds what the
// playlist has next, withdrawn before rows go or come and handed over again after any change.
class PlaybackSequencer : private PlaylistListener {
public:
    using TrackReader = std::function<int(TTrackInfo&, const std::string&)>;

    // `reader` fills a track's information (ReadShownTrackInfo unless a test gives another). The
    // playlist must outlive the sequencer.
    PlaybackSequencer(PlayerPort& player, PlaylistModel& playlist, const Clock& clock, PlaybackWindow& window,
                      TrackReader reader = {});
    ~PlaybackSequencer() override;
    PlaybackSequencer(const PlaybackSequencer&) = delete;
    PlaybackSequencer& operator=(const PlaybackSequencer&) = delete;

    // The play commands. A row is the playlist's, -1 for none.
    void PlayPlaylist();
    void PlayRow(int row);
    void PlayFile(const std::string& path);
    // The playlist from `row` on.
    void PlayFromRow(int row);
    // Play: resumes a pause, replays the last single file, or starts the playlist (again).
    void StartOrResume();
    // Pauses, or resumes a pause.
    void TogglePause();
    void Stop();
    void Previous();
    void Next();
    // Repeat play: the playlist (or single file) starts again when it ends.
    void SetRepeatPlay(bool repeat);
    // Sets the player commands as a playlist operation asks.
    void ApplyControls(PlayerControls controls);
    // The playlist's rows moved while it plays: the now-playing text names the track's new number.
    void TrackMoved();
    // An edit of the playlist's rows, which moves the current track with them.
    PlaylistResult EditRows(const std::function<PlaylistResult(PlayState&)>& edit);

    // The player's reports (PlayerEvents), already checked by the port to be the current instance's.
    void PlayStarted();
    void PlayFinished();
    // A player that took the next file ahead of time: it went on to the file named `token` (that
    // file's start), or cannot play it (the end then takes the usual steps, which pass it over).
    void PlayAdvanced(uint32_t token);
    void NextFailed(uint32_t token);

    // Seeking, while a track plays or is paused and the player can seek: to `ms` from the track's
    // start, by `ms` from where it is, or to a share (0..1) of the track's length. A pause stays a
    // pause; the elapsed time and progress follow.
    bool CanSeek() const;
    void SeekTo(int64_t ms);
    void SeekBy(int64_t ms);
    void SeekToShare(double share);
    // Counts the seeks made, so the media controls can tell one happened.
    uint64_t Seeks() const { return seeks_; }
    // Called about every half second while the windows were last told Watching. A player that ended by itself
    // (killed, crashed) is taken as the end of its track; so is a hooked player that has not reported a start
    // StartReportWaitMs after it was started (a file it could not play ends before the hook sees it). A Stop
    // whose end report never came (the player stopped before its start was reported) is taken as done after
    // StopReportWaitMs.
    void CheckPlayer();
    static constexpr int64_t StartReportWaitMs = 3000;
    static constexpr int64_t StopReportWaitMs = 2000;
    // A playback shorter than this did not really play: repeat never restarts a pass of the playlist
    // (or a single file) in which nothing played longer, so files that cannot be played never loop.
    static constexpr int64_t PlayedEnoughMs = 250;
    // Every second while Ticking: the elapsed time and the progress.
    void Tick();

    // The play state, changed by the commands above and by EditRows only.
    const PlayState& Play() const { return state_; }
    bool Paused() const { return paused_; }
    bool RepeatPlay() const { return repeatPlay_; }
    const EnabledCommands& Enabled() const { return enabled_; }
    // What the now-playing text says ("Playing... ...", "Paused... ...", "Stopped", ...).
    const std::string& NowPlaying() const { return nowPlaying_; }
    // The title of the current file (NowPlayingTitle), empty when nothing was played.
    std::string CurrentTitle() const;
    int32_t TrackSeconds() const { return trackSeconds_; }
    // The file last handed to the player, its information and how it was read (a TTrackInfoResult).
    const std::string& CurrentFile() const { return currentFile_; }
    const TTrackInfo& CurrentTrackInfo() const { return trackInfo_; }
    int CurrentTagResult() const { return tagResult_; }
    // The current track's texts whole and its cover's description (from the record's fields where a
    // test's reader gave only the record).
    const TrackTags& CurrentTags() const { return tags_; }
    // Milliseconds the current track has played (pauses left out): where the player says it is heard
    // when it tells, else the time since it reported its start.
    int64_t ElapsedMs() const;

private:
    template <typename Operation> void Run(Operation operation);
    // The time since the player reported its start, pauses left out: whether a track played long
    // enough is the sequencer's own count (after a hand-over the player already tells the next file).
    int64_t ClockMs() const;
    void Flush();

    // PlaylistListener: what the player holds as next follows the rows.
    void RowsAboutToBeInserted(int first, int last) override;
    void RowsInserted(int first, int last) override;
    void RowsAboutToBeRemoved(int first, int last) override;
    void RowsRemoved(int first, int last) override;
    void RowsChanged(int first, int last) override;
    void ModelAboutToBeReset() override;
    void ModelReset() override;

    // The row the player is to go on to when the current track ends by itself, as Finish would start it.
    std::optional<int> NextRow() const;
    // Hands over, replaces or withdraws what the player holds as next so that it is NextRow.
    void OfferNext();
    void WithdrawNext();
    void Advance();
    void ShowTrackStart(const std::string& path, int trackIndex);
    // "Playing... " and the track's name (with its number in the playlist, from 0; -1 for none), cut to
    // the status bar's size, as the now-playing text and the tip.
    void ShowPlayingText(const std::string& name, int trackIndex);
    void ShowElapsed();

    void ReadTrack(const std::string& path);
    std::string ShownName(const std::string& path) const;
    std::string PlaylistTimeText() const;
    void ShowNowPlaying(const std::string& text);
    void ShowPlaying(const std::string& title);
    void SetControls(PlayerControls controls);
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
    PlaylistModel& playlist_;
    const Clock& clock_;
    PlaybackWindow& window_;
    TrackReader reader_;

    PlayState state_;
    bool paused_ = false;
    bool repeatPlay_ = false;
    EnabledCommands enabled_;
    std::string nowPlaying_ = "Stopped";
    std::string currentFile_;
    TTrackInfo trackInfo_{};
    int tagResult_ = 0;
    TrackTags tags_;
    std::string readPath_;    // the file tags_ were read from
    bool wholeTexts_ = false; // the reader is the program's own, which gives the whole texts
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
    bool watching_ = false;             // the windows were last told that CheckPlayer is wanted

    // The hand-over: the player names the file it was started on 0 and each file handed over by the
    // token given with it.
    struct HeldNext {
        uint32_t Token = 0;
        int Row = -1;
        std::string Path;
    };
    uint32_t currentToken_ = 0;
    uint32_t lastToken_ = 0;
    std::optional<HeldNext> held_; // what the player holds as next
    bool nextRefused_ = false;     // it refused or failed it: its report comes first
    uint64_t seeks_ = 0;

    PlaybackDisplay pending_;
    int depth_ = 0;
};

// Every public operation runs through here: the changes of nested steps are gathered and shown once.
template <typename Operation> void PlaybackSequencer::Run(Operation operation) {
    ++depth_;
    try {
        operation();
    } catch (...) {
        --depth_;
        throw;
    }
    if (--depth_ == 0) {
        OfferNext();
        Flush();
    }
}
