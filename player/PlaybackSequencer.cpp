/*
 * Decides what plays next and what the window shows about it. Commands, the player's reports and
 * the periodic checks change the play state and collect display changes in pending_, which Flush
 * hands to the window as one record. A track is first read with ReadTrack, then started with
 * StartTrack; its clock runs from the player's start report, or at once where the code starts it
 * itself. Every end goes through Finish, which picks the next track, a repeat or a stop. A Stop is
 * completed by the end report that follows it, or by CheckPlayer when none comes.
 */
#include "player/PlaybackSequencer.h"

#include "base/Localized.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"
#include "playlist/PlaylistRows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// The texts the sequencer shows, each spelled once, in the chosen language.
std::string PlayingPrefix() {
    return Localized("Playback", "Playing... ");
}
std::string PausedPrefix() {
    return Localized("Playback", "Paused... ");
}
std::string PlayingStatus() {
    return Localized("Playback", "Playing...");
}
std::string PausedStatus() {
    return Localized("Playback", "Paused...");
}
std::string Stopped() {
    return Localized("Playback", "Stopped");
}
std::string FinishedPlaying() {
    return Localized("Playback", "Finished playing.");
}
std::string FinishedPlayingTip() {
    return Localized("Playback", "Finished Playing."); // the tip has always been capitalised so
}
std::string NoPlaylistTime() {
    return Localized("Playback", "Playlist Time: 00:00");
}
std::string NoTrackTime() {
    return Localized("Playback", "Track Time: 0:00");
}
constexpr const char* NoElapsedTime = "0:00";

std::string BitrateText(const TTrackInfo& info) {
    return Substitute(Localized("Playback", "%1 kBps"), {std::to_string(int(info.Bitrate))});
}

std::string TrackTimeText(const TTrackInfo& info) {
    return Substitute(Localized("Playback", "Track Time: %1"), {info.TimeText});
}

} // namespace

PlaybackSequencer::PlaybackSequencer(PlayerPort& player, PlaylistModel& playlist, const Clock& clock,
                                     PlaybackWindow& window, TrackReader reader)
    : player_(player), playlist_(playlist), clock_(clock), window_(window), reader_(std::move(reader)) {
    // Tests the member, because the parameter has been moved from by now. Without a reader of its
    // own, ReadTrack takes the texts from ReadShownTrackInfo; with one, it builds them from the
    // fields of the record.
    wholeTexts_ = !reader_;
    playlist_.AddListener(this);
}

PlaybackSequencer::~PlaybackSequencer() {
    playlist_.RemoveListener(this);
}

void PlaybackSequencer::Flush() {
    // Watching is wanted while a track plays and also after a Stop whose end report is still due,
    // so that CheckPlayer can end that wait. It is passed on when it changes, not at every Flush.
    if (const bool watching = state_.Playing || stopMs_.has_value(); watching != watching_) {
        watching_ = watching;
        pending_.Watching = watching;
    }
    if (pending_.Empty())
        return;
    // pending_ is emptied before Show runs, so changes added by a call made from within Show land
    // in the new record and are kept for the next Flush.
    const PlaybackDisplay changes = std::move(pending_);
    pending_ = PlaybackDisplay{};
    window_.Show(changes);
}

// ---- Tracks and texts ----

// A fresh record each time, so an unreadable file never shows the previous track's texts.
void PlaybackSequencer::ReadTrack(const std::string& path) {
    trackInfo_ = TTrackInfo{};
    tags_ = TrackTags{};
    readPath_ = path;
    if (wholeTexts_) {
        tagResult_ = ReadShownTrackInfo(trackInfo_, path.c_str(), &tags_);
    } else {
        tagResult_ = reader_(trackInfo_, path);
        tags_[TagField::Title] = ShownText(FieldText(trackInfo_.SongName));
        tags_[TagField::Artist] = ShownText(FieldText(trackInfo_.Artist));
        tags_[TagField::Album] = ShownText(FieldText(trackInfo_.Album));
        tags_[TagField::Year] = ShownText(FieldText(trackInfo_.Year));
        tags_[TagField::Comment] = ShownText(FieldText(trackInfo_.Comments));
        tags_[TagField::Genre] = GenreText(trackInfo_.GenreName);
    }
    if (tagResult_ == tiCannotOpen)
        std::strcpy(trackInfo_.TimeText, NoElapsedTime);
}

std::string PlaybackSequencer::ShownName(const std::string& path) const {
    return NowPlayingTitle(path, tags_, tagResult_);
}

std::string PlaybackSequencer::CurrentTitle() const {
    return currentFile_.empty() ? std::string() : ShownName(currentFile_);
}

std::string PlaybackSequencer::PlaylistTimeText() const {
    return TotalTimeText(Localized("Playback", " Playlist Time: "), playlist_.PlaylistSeconds());
}

void PlaybackSequencer::ShowNowPlaying(const std::string& text) {
    nowPlaying_ = text;
    pending_.NowPlaying = text;
}

// The playing track's title, artist, bitrate and length, and the play state "Playing...".
void PlaybackSequencer::ShowPlaying(const std::string& title) {
    pending_.Title = title;
    // Without a tag the artist is set to an empty text rather than left out, so the previous
    // track's artist does not stay on show; the cover is handled the same way.
    pending_.Artist = tagResult_ == tiTagFound ? tags_[TagField::Artist] : std::string();
    pending_.Cover = tags_.Picture.Present ? readPath_ : std::string();
    pending_.Bitrate = BitrateText(trackInfo_);
    pending_.TrackTime = TrackTimeText(trackInfo_);
}

void PlaybackSequencer::StartClock() {
    // Clearing startedMs_ ends the wait for a start report that CheckPlayer keeps. playedMs_ is
    // left alone, so a clock that has to begin at zero needs ResetClock first.
    playStartMs_ = clock_.MonotonicMs();
    startedMs_.reset();
    pending_.Ticking = true;
}

int64_t PlaybackSequencer::ElapsedMs() const {
    // A player that tells where it is heard is the clock: what is heard, not when the sound was sent.
    if (playStartMs_ && state_.Playing && player_.CanSeek())
        if (const int64_t heard = player_.PositionMs(); heard >= 0)
            return heard;
    // Used when the player cannot tell its position or answers with a negative one. The tests
    // against PlayedEnoughMs call ClockMs directly and so do not depend on the player's position.
    return ClockMs();
}

int64_t PlaybackSequencer::ClockMs() const {
    if (!playStartMs_)
        return playedMs_;
    // Time played is what earlier stretches added up to plus the current one, which stands still
    // during a pause. Started at 1000 and paused at 5000 it reads 4000; resumed at 9000, it reads
    // 5000 at 10000.
    const int64_t end = paused_ ? pauseMomentMs_ : clock_.MonotonicMs();
    return playedMs_ + std::max<int64_t>(0, end - *playStartMs_);
}

void PlaybackSequencer::ResetClock() {
    playedMs_ = 0;
    playStartMs_.reset();
}

// Hands the file to a new player instance and shows it as playing. The caller has read the track.
bool PlaybackSequencer::StartTrack(const std::string& path, int trackIndex) {
    paused_ = false;
    // Any wait for a Stop's end report belongs to the previous playback. Left in place,
    // swallowEnd_ could make PlayFinished drop the end of this track.
    stopMs_.reset();
    swallowEnd_.reset();
    currentFile_ = path;
    ResetClock();
    trackSeconds_ = trackInfo_.Seconds;
    // A new instance holds no next file and names its file 0.
    currentToken_ = 0;
    held_.reset();
    nextRefused_ = false;
    // On failure the stopped state is already set and shown when false comes back, so callers
    // return without touching the state or the display again.
    if (!player_.StartFile(path)) {
        pending_.PlayerProblem = player_.NotStartedText();
        ShowStopped(false);
        return false;
    }
    state_.Playing = true;
    // Each start counts as a single file at first; callers that play from the playlist set
    // PlayingPlaylist again after a successful return.
    state_.PlayingPlaylist = false;
    startedMs_ = clock_.MonotonicMs();
    ShowTrackStart(path, trackIndex);
    return true;
}

// The texts of a track that starts: the now-playing text, the tip, the track's fields and "Playing...".
void PlaybackSequencer::ShowTrackStart(const std::string& path, int trackIndex) {
    const std::string name = ShownName(path);
    ShowPlayingText(name, trackIndex);
    ShowPlaying(name);
    pending_.PlayStatus = PlayingStatus();
    pending_.TrackStarted = true;
}

void PlaybackSequencer::ShowPlayingText(const std::string& name, int trackIndex) {
    // trackIndex counts from 0 and the text from 1, so index 4 reads "(Track 5)". A negative index
    // stands for a file shown without a number.
    const std::string status =
        CutText(PlayingPrefix() + (trackIndex < 0 ? name
                                                  : Substitute(Localized("Playback", "%1 (Track %2)"),
                                                               {name, std::to_string(trackIndex + 1)})),
                StatusTextLimit);
    ShowNowPlaying(status);
    pending_.TrayTip = TrayTipText(status);
}

void PlaybackSequencer::PlayAsSingleFile(const std::string& path) {
    passPlayed_ = false;
    ReadTrack(path);
    if (!StartTrack(path, -1))
        return;
    state_.Playing = true;
    state_.PlayingPlaylist = false;
    // With no current row, one step forward from -1 is row 0, the start of the playlist, while one
    // step back gives -2, which Skip refuses.
    state_.CurrentTrack = -1;
    SetControls(PlayerControls::SingleFile);
    pending_.PlaylistTime = NoPlaylistTime();
    pending_.Tracks = TrackListChange::Clear;
    pending_.SelectTrack.reset();
    pending_.Window = PlayWindow::ConsoleOrMain;
}

void PlaybackSequencer::PlayFromFirstTrack() {
    if (playlist_.RowCount() == 0)
        return;
    pending_.Elapsed = NoElapsedTime;
    state_.CurrentTrack = 0;
    passPlayed_ = false;
    ReadTrack(playlist_.Path(0));
    if (!StartTrack(playlist_.Path(0), 0))
        return;
    state_.Playing = true;
    state_.PlayingPlaylist = true;
    SetControls(PlayerControls::Playlist);
    pending_.Tracks = TrackListChange::Refill;
    pending_.SelectTrack.reset();
    const std::string playlistTime = PlaylistTimeText();
    pending_.PlaylistTime = playlistTime;
    // Replaces the tip that StartTrack has just set, so the start of a playlist shows its total
    // time there instead of the track's name.
    pending_.TrayTip = TrayTipText(playlistTime);
}

void PlaybackSequencer::Skip(int delta) {
    const int target = state_.CurrentTrack + delta;
    if (!state_.Playing || target < 0 || target >= playlist_.RowCount())
        return;
    // One track heard for PlayedEnoughMs marks the whole pass as played, which Finish requires
    // before it repeats. This must be read before StartTrack resets the clock. When Finish calls
    // Skip the clock is already reset, and Finish has made this test itself.
    if (playStartMs_ && ClockMs() >= PlayedEnoughMs)
        passPlayed_ = true;
    pending_.Elapsed = NoElapsedTime;
    pending_.Ticking = false;
    state_.CurrentTrack = target;
    pending_.SelectTrack = target;
    ReadTrack(playlist_.Path(target));
    state_.Playing = true;
    state_.PlayingPlaylist = true;
    if (!StartTrack(playlist_.Path(target), target))
        return;
    state_.PlayingPlaylist = true;
}

// The repeat of a single file: the player still holds it.
void PlaybackSequencer::ReplayCurrentFile() {
    ReadTrack(currentFile_);
    paused_ = false;
    // Each repetition has to earn the next one: unless this round also runs for PlayedEnoughMs,
    // Finish stops instead of repeating, so a file that ends at once does not loop.
    passPlayed_ = false;
    // Starts the wait for the start report again, as StartTrack does for a new instance. The clock
    // itself, reset by Finish, runs once PlayStarted comes.
    startedMs_ = clock_.MonotonicMs();
    player_.Send(PlayerCommand::Restart);
    state_.Playing = true;
    state_.PlayingPlaylist = false;
    const std::string name = ShownName(currentFile_);
    ShowPlayingText(name, -1);
    ShowPlaying(name);
    pending_.PlaylistTime = NoPlaylistTime();
    pending_.PlayStatus = PlayingStatus();
}

void PlaybackSequencer::ShowStopped(bool playlistEnded) {
    pending_.Ticking = false;
    state_.Playing = false;
    paused_ = false;
    pending_.PlayStatus = Stopped();
    // After a playlist's end PlayingPlaylist stays true while Playing is false. StartOrResume
    // recognises the ended playlist by that pair and begins at the first track; after any other
    // stop the flag is cleared and it replays the last file.
    if (!playlistEnded) {
        state_.PlayingPlaylist = false;
        pending_.Elapsed = NoElapsedTime;
        ShowNowPlaying(Stopped());
        pending_.TrayTip = TrayTipText(FinishedPlayingTip());
        return;
    }
    ShowNowPlaying(FinishedPlaying());
    pending_.TrayTip = TrayTipText(FinishedPlaying());
    if (playlist_.RowCount() == 0) {
        pending_.Elapsed = NoElapsedTime;
        pending_.Tracks = TrackListChange::Clear;
        pending_.SelectTrack.reset();
        pending_.Title = pending_.Artist = pending_.Bitrate = pending_.Cover = std::string();
        pending_.PlaylistTime = NoPlaylistTime();
        pending_.TrackTime = NoTrackTime();
        return;
    }
    // Shows the first track as the one a new start would play. currentFile_ keeps the file played
    // last, and if the first track cannot be opened, the title, artist, cover and bitrate are not
    // changed.
    const std::string& first = playlist_.Path(0);
    ReadTrack(first);
    if (tagResult_ != tiCannotOpen) {
        pending_.Title = ShownName(first);
        pending_.Artist = tagResult_ == tiTagFound ? tags_[TagField::Artist] : std::string();
        pending_.Cover = tags_.Picture.Present ? first : std::string();
        pending_.Bitrate = BitrateText(trackInfo_);
    }
    pending_.Elapsed = NoElapsedTime;
    pending_.SelectTrack = 0;
}

// The end of the current track, reported by the player or noticed because it is gone. A player that
// is gone never repeats: one that dies on every file walks the playlist once and stops.
void PlaybackSequencer::Finish(bool playerGone) {
    stopMs_.reset();
    startedMs_.reset();
    // The played time has to be judged before ResetClock below wipes it.
    if (playStartMs_ && ClockMs() >= PlayedEnoughMs)
        passPlayed_ = true;
    pending_.Progress = 0.0;
    pending_.Ticking = false;
    pending_.Elapsed = NoElapsedTime;
    ResetClock();
    const bool repeat = repeatPlay_ && !playerGone && passPlayed_;
    // Not playing here means a Stop came first, so its end report must not move on to another
    // track.
    if (!state_.Playing) {
        ShowStopped(false);
    } else if (!state_.PlayingPlaylist) {
        if (repeat)
            ReplayCurrentFile();
        else
            ShowStopped(false);
    } else if (playlist_.RowCount() > state_.CurrentTrack + 1) {
        Skip(+1);
    } else if (repeat && playlist_.RowCount() > 0) {
        PlayFromFirstTrack();
    } else {
        ShowStopped(true);
    }
}

// ---- Commands ----

void PlaybackSequencer::PlayPlaylist() {
    Run([this] {
        PlayFromFirstTrack();
        if (state_.Playing)
            pending_.Window = PlayWindow::ConsoleOrMain;
    });
}

void PlaybackSequencer::PlayRow(int row) {
    Run([this, row] {
        if (row >= 0 && row < playlist_.RowCount())
            PlayAsSingleFile(playlist_.Path(row));
    });
}

void PlaybackSequencer::PlayFile(const std::string& path) {
    Run([this, &path] {
        if (!path.empty())
            PlayAsSingleFile(path);
    });
}

void PlaybackSequencer::Resume() {
    const int64_t now = clock_.MonotonicMs();
    player_.Send(PlayerCommand::TogglePause);
    if (playStartMs_) {
        // Banks the stretch up to the pause and begins a new one now. The difference is negative
        // when the start was reported during the pause, and then counts as zero. A clock that has
        // not started yet stays unset.
        playedMs_ += std::max<int64_t>(0, pauseMomentMs_ - *playStartMs_);
        playStartMs_ = now;
    }
    paused_ = false;
    // pausedText_ still holds any "(Track n)" part, so -1 keeps the number from being added twice.
    ShowPlayingText(pausedText_, -1);
    pending_.PlayStatus = PlayingStatus();
}

// The pause shows what the now-playing text named, whatever showed it last.
void PlaybackSequencer::Pause() {
    player_.Send(PlayerCommand::TogglePause);
    pauseMomentMs_ = clock_.MonotonicMs();
    const std::string playing = PlayingPrefix();
    // Cuts the prefix off by its length: "Playing... Song (Track 3)" leaves "Song (Track 3)". This
    // has to come before ShowNowPlaying below, which overwrites nowPlaying_ with the paused text.
    // A text no longer than the prefix leaves nothing.
    pausedText_ = nowPlaying_.size() > playing.size() ? nowPlaying_.substr(playing.size()) : std::string();
    const std::string text = CutText(PausedPrefix() + pausedText_, StatusTextLimit);
    pending_.PlayStatus = PausedStatus();
    ShowNowPlaying(text);
    pending_.TrayTip = TrayTipText(text);
    paused_ = true;
}

void PlaybackSequencer::TogglePause() {
    Run([this] {
        if (!state_.Playing)
            return;
        if (paused_)
            Resume();
        else
            Pause();
    });
}

void PlaybackSequencer::Stop() {
    Run([this] {
        // Nothing is shown as stopped yet: Finish does that on the player's end report, or once
        // CheckPlayer has waited StopReportWaitMs from this moment. A Stop while nothing plays
        // does not start that wait.
        if (state_.Playing)
            stopMs_ = clock_.MonotonicMs();
        state_.Playing = false;
        paused_ = false;
        player_.Send(PlayerCommand::Stop);
    });
}

void PlaybackSequencer::SetRepeatPlay(bool repeat) {
    Run([this, repeat] { repeatPlay_ = repeat; });
}

void PlaybackSequencer::Previous() {
    Run([this] { Skip(-1); });
}

void PlaybackSequencer::Next() {
    Run([this] { Skip(+1); });
}

// The player commands a playlist operation or a play leaves usable.
void PlaybackSequencer::SetControls(PlayerControls controls) {
    if (controls == PlayerControls::Unchanged)
        return;
    const bool idle = controls == PlayerControls::Idle;
    const bool skipping = controls == PlayerControls::Playlist;
    // NoTrackSkipping leaves pause and stop as they were and turns skipping off. The console's own
    // skip buttons follow just a playlist or single-file play; Idle and NoTrackSkipping do not
    // touch them.
    if (controls != PlayerControls::NoTrackSkipping)
        enabled_.Pause = enabled_.Stop = !idle;
    enabled_.Skip = skipping;
    if (controls == PlayerControls::Playlist || controls == PlayerControls::SingleFile)
        enabled_.ConsoleSkip = skipping;
    pending_.Commands = enabled_;
}

void PlaybackSequencer::ApplyControls(PlayerControls controls) {
    Run([this, controls] { SetControls(controls); });
}

PlaylistResult PlaybackSequencer::EditRows(const std::function<PlaylistResult(PlayState&)>& edit) {
    PlaylistResult result;
    // The edit works on the live play state, so it can correct CurrentTrack along with the rows.
    // It fills result by reference and must therefore have finished when Run returns.
    Run([&] { result = edit(state_); });
    return result;
}

// The file played last, again: in the player that holds it, or in a new one when that one is gone.
void PlaybackSequencer::ReplayInPlayer() {
    if (player_.InstanceAlive()) {
        // The end report of a Stop just before belongs to that Stop, not to this playback.
        if (stopMs_)
            swallowEnd_ = *stopMs_ + StopReportWaitMs;
        stopMs_.reset();
        passPlayed_ = false;
        player_.Send(PlayerCommand::Stop);
        ReadTrack(currentFile_);
        player_.Send(PlayerCommand::Restart);
        paused_ = false;
        ResetClock();
    } else {
        ReadTrack(currentFile_);
        if (!StartTrack(currentFile_, -1))
            return;
    }
    StartClock();
    state_.Playing = true;
    state_.PlayingPlaylist = false;
    const std::string name = ShownName(currentFile_);
    ShowPlayingText(name, -1);
    ShowPlaying(name);
    pending_.PlaylistTime = NoPlaylistTime();
    pending_.PlayStatus = PlayingStatus();
    pending_.Window = PlayWindow::ConsoleIfVisible;
}

void PlaybackSequencer::StartOrResume() {
    Run([this] {
        if (paused_) {
            TogglePause();
            return;
        }
        if (state_.Playing)
            return;
        // A file that was stopped or failed to start is played again by itself, even if it came
        // from the playlist, because ShowStopped(false) cleared PlayingPlaylist.
        if (!state_.PlayingPlaylist && !currentFile_.empty()) {
            ReplayInPlayer();
            return;
        }
        // The playlist ended, or nothing was played yet: the playlist from its first track.
        if (state_.PlayingPlaylist)
            player_.Send(PlayerCommand::Stop);
        PlayFromFirstTrack();
    });
}

void PlaybackSequencer::PlayFromRow(int row) {
    Run([this, row] {
        if (row < 0 || row >= playlist_.RowCount())
            return;
        state_.CurrentTrack = row;
        pending_.Ticking = false;
        ReadTrack(playlist_.Path(row));
        if (!StartTrack(playlist_.Path(row), row))
            return;
        state_.Playing = true;
        state_.PlayingPlaylist = true;
    });
}

// ---- The player's reports and the clock ----

void PlaybackSequencer::PlayStarted() {
    Run([this] { StartClock(); });
}

void PlaybackSequencer::PlayFinished() {
    if (swallowEnd_) {
        // The mark serves for one report. An end that arrives after the limit is taken as this
        // playback's own and handled as usual.
        const bool late = clock_.MonotonicMs() <= *swallowEnd_;
        swallowEnd_.reset();
        if (late)
            return;
    }
    Run([this] { Finish(false); });
}

void PlaybackSequencer::CheckPlayer() {
    const int64_t now = clock_.MonotonicMs();
    // While a Stop waits for its report, whether the player is alive does not matter: the wait
    // ends after StopReportWaitMs either way.
    if (stopMs_ && !state_.Playing) {
        if (now - *stopMs_ >= StopReportWaitMs)
            Run([this] { Finish(false); });
        return;
    }
    if (!state_.Playing)
        return;
    // A missing start report counts against the player if its instance gives reports at all, and
    // not during a pause. Such a player is treated like one that is gone, so Finish moves on
    // without repeating.
    const bool neverStarted =
        startedMs_ && !paused_ && now - *startedMs_ >= StartReportWaitMs && player_.InstanceReports();
    if (neverStarted || !player_.InstanceAlive())
        Run([this] { Finish(true); });
}

void PlaybackSequencer::Tick() {
    if (paused_ || !playStartMs_)
        return;
    Run([this] { ShowElapsed(); });
}

void PlaybackSequencer::ShowElapsed() {
    const int64_t elapsed = ElapsedMs() / 1000;
    // A 200-second track at 50.4 seconds gives 50 / 200 = 0.25. The value is capped at 1 when the
    // track runs past its stated length, and an unknown length of 0 gives 0 instead of a division
    // by zero.
    pending_.Progress = trackSeconds_ > 0 ? std::min(1.0, double(elapsed) / double(trackSeconds_)) : 0.0;
    pending_.Elapsed = MinutesSeconds(elapsed);
}

// The player went on to the file it held: the start of that track, shown as any start is, without a
// new instance; the clock runs at once, as the report comes with its first sound.
void PlaybackSequencer::Advance() {
    // Needs held_ to be set, which PlayAdvanced checks before it calls.
    const HeldNext next = std::move(*held_);
    held_.reset();
    nextRefused_ = false;
    currentToken_ = next.Token;
    if (playStartMs_ && ClockMs() >= PlayedEnoughMs)
        passPlayed_ = true;
    int row = next.Row;
    const std::vector<std::string>& paths = playlist_.PlaylistPaths();
    // The playlist may have changed since the file was handed over, so the row is used if it still
    // holds that path; otherwise the first row with the path is taken. A file no longer listed
    // gets -1: it plays without a number and CurrentTrack stays where it was.
    if (row < 0 || row >= int(paths.size()) || paths[size_t(row)] != next.Path) {
        const auto found = std::find(paths.begin(), paths.end(), next.Path);
        row = found == paths.end() ? -1 : int(found - paths.begin());
    }
    // Must be worked out before CurrentTrack changes below. Going from row 4 to row 0 is a new
    // pass, and so is 0 to 0 in a playlist of one track.
    const bool newPass = row >= 0 && row <= state_.CurrentTrack;
    stopMs_.reset();
    swallowEnd_.reset();
    paused_ = false;
    ResetClock();
    pending_.Progress = 0.0;
    pending_.Elapsed = NoElapsedTime;
    currentFile_ = next.Path;
    ReadTrack(next.Path);
    trackSeconds_ = trackInfo_.Seconds;
    state_.Playing = true;
    state_.PlayingPlaylist = true;
    if (row >= 0)
        state_.CurrentTrack = row;
    ShowTrackStart(next.Path, row);
    if (newPass) { // as the playlist starts from its first track
        passPlayed_ = false;
        pending_.Tracks = TrackListChange::Refill;
        pending_.SelectTrack.reset();
        const std::string playlistTime = PlaylistTimeText();
        pending_.PlaylistTime = playlistTime;
        pending_.TrayTip = TrayTipText(playlistTime);
    } else if (row >= 0) {
        pending_.SelectTrack = row;
    }
    StartClock();
}

void PlaybackSequencer::PlayAdvanced(uint32_t token) {
    // A report about a file that is no longer the held one, such as one arriving after a new start
    // has cleared held_, is ignored.
    if (!held_ || token != held_->Token)
        return;
    Run([this] { Advance(); });
}

void PlaybackSequencer::NextFailed(uint32_t token) {
    if (!held_ || token != held_->Token)
        return;
    // The player dropped it and ends with its file: the end takes the usual steps, which pass over a
    // file that cannot be played. Nothing more is offered to this file, so nothing loops.
    held_.reset();
    nextRefused_ = true;
}
