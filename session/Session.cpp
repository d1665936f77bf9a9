/*
 * Turns playback commands, player reports and ticks into calls on the sequencer, and the
 * sequencer's changes into calls on the observers. A command runs its body inside Change, usually
 * through the runner; display changes come back through Show, and Settled follows when the
 * outermost command has ended. The nesting lives in depth_ and changed_, so code that calls Notify
 * must sit inside Change or call Settle itself. Loads are counted apart from that: while one runs,
 * commands from outside queue up. The playlist commands need AttachWindows first, and the settings
 * need a store.
 */
#include "session/Session.h"

#include "base/Localized.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

// The sequencer gets references to playlist_ and ports_, so both must stay declared before it in
// the class. `ports` is moved from here, which is why the later initialisers read ports_.
Session::Session(PlayerPort& player, const Clock& clock, SessionPorts ports)
    : player_(player), clock_(clock), alarmClock_(&clock), ports_(std::move(ports)),
      sequencer_(player, playlist_, clock, *this, ports_.Reader), alarms_(ports_.FileExists) {
    // Creates fade_ and sleep_, which the commands dereference without a check, so it comes before
    // the player can report anything.
    UseFadeClock(clock);
    player_.SetEvents(this);
}

Session::~Session() {
    // The player is only referenced and may live on, so it must not keep a pointer to a destroyed
    // session.
    player_.SetEvents(nullptr);
}

SettingsStorePort& Session::Settings() {
    if (settings_ == nullptr)
        throw std::runtime_error("The settings are not open yet");
    return *settings_;
}

void Session::AddObserver(SessionObserver& observer) {
    observers_.push_back(&observer);
}

// Erases every entry of this observer, so one added twice is gone after a single call; an unknown
// one changes nothing.
void Session::RemoveObserver(SessionObserver& observer) {
    std::erase(observers_, &observer);
}

void Session::AttachWindows(PlaylistWindows& windows) {
    playlistCommands_.emplace(*this, ports_.Runner, windows);
}

PlaylistUserCommands& Session::Playlists() {
    if (!playlistCommands_)
        throw std::logic_error("the playlist's windows are not attached");
    return *playlistCommands_;
}

void Session::Notify(const std::function<void(SessionObserver&)>& tell) {
    changed_ = true;
    // Walks a copy, because an observer may add or remove observers while it is told. One removed
    // during the round is still in the copy and must stay alive until the round ends.
    for (SessionObserver* observer : std::vector<SessionObserver*>(observers_))
        tell(*observer);
}

void Session::Settle() {
    // The depth is tested first, so a nested command leaves changed_ set for the outermost one.
    // The flag is cleared before the observers hear, so a command run from Settled settles by
    // itself.
    if (depth_ == 0 && std::exchange(changed_, false))
        for (SessionObserver* observer : std::vector<SessionObserver*>(observers_))
            observer->Settled();
}

void Session::Show(const PlaybackDisplay& changes) {
    Notify([&](SessionObserver& o) { o.PlaybackChanged(changes); });
    // Does nothing inside a command, whose own end settles. It matters when the sequencer reports
    // outside one, as ApplyControls and TrackMoved call it without Change.
    Settle();
}

// ---- The player's reports ----

void Session::PlayStarted() {
    Run(false, [this] { sequencer_.PlayStarted(); });
}

void Session::PlayFinished() {
    Run(true, [this] { sequencer_.PlayFinished(); }); // the next track may start a player
}

void Session::PlayAdvanced(uint32_t token) {
    Run(false, [this, token] { sequencer_.PlayAdvanced(token); });
}

void Session::NextFailed(uint32_t token) {
    Run(false, [this, token] { sequencer_.NextFailed(token); });
}

// ---- Playback ----

// A start ends the fade: the new instance begins at the user's volume, while the one playing, about
// to give way, keeps its step rather than sound at full for a moment. A start that replaced nothing
// still ends the fade. A pause or a stop ends it after, so the last sound before the silence is not a
// jump to full volume.
template <typename Body> void Session::Start(Body body) {
    if (fade_->Running() != FadeKind::None)
        player_.SetStartGain(PlayerPort::FullGain);
    Change([&] {
        ports_.Runner.Run(true, body);
        // Nested in the same Change as the start, so the new track and the ended fade reach the
        // observers under one Settled.
        EndFade();
    });
}

void Session::PlayPlaylist() {
    Start([this] { sequencer_.PlayPlaylist(); });
}

void Session::PlayRow(int row) {
    Start([this, row] { sequencer_.PlayRow(row); });
}

void Session::PlayFile(const std::string& path) {
    Start([this, &path] { sequencer_.PlayFile(path); });
}

void Session::PlayFromRow(int row) {
    Start([this, row] { sequencer_.PlayFromRow(row); });
}

void Session::Play() {
    Start([this] { sequencer_.StartOrResume(); });
}

void Session::Pause() {
    Change([this] {
        ports_.Runner.Run(false, [this] { sequencer_.TogglePause(); });
        EndFade();
    });
}

void Session::Stop() {
    Change([this] {
        ports_.Runner.Run(false, [this] { sequencer_.Stop(); });
        EndFade();
    });
}

void Session::Next() {
    Start([this] { sequencer_.Next(); });
}

void Session::Previous() {
    Start([this] { sequencer_.Previous(); });
}

// Playing stays true during a pause, so there are three cases: stopped starts, paused resumes
// through the toggle, and playing is left alone.
void Session::PlayOrResume() {
    if (!sequencer_.Play().Playing)
        Play();
    else if (sequencer_.Paused())
        Pause(); // resumes
}

void Session::PauseIfPlaying() {
    if (sequencer_.Play().Playing && !sequencer_.Paused())
        Pause();
}

void Session::PlayPause() {
    if (sequencer_.Play().Playing)
        Pause();
    else
        Play();
}

void Session::StopIfPlaying() {
    if (sequencer_.Play().Playing)
        Stop();
}

void Session::SeekTo(int64_t ms) {
    Run(false, [this, ms] { sequencer_.SeekTo(ms); });
}

void Session::SeekBy(int64_t ms) {
    Run(false, [this, ms] { sequencer_.SeekBy(ms); });
}

void Session::SeekToShare(double share) {
    Run(false, [this, share] { sequencer_.SeekToShare(share); });
}

void Session::ToggleRepeat() {
    SetRepeat(!sequencer_.RepeatPlay());
}

void Session::SetRepeat(bool repeat) {
    Run(false, [this, repeat] {
        sequencer_.SetRepeatPlay(repeat);
        Notify([repeat](SessionObserver& o) { o.RepeatChanged(repeat); });
    });
}

void Session::SetVolume(int step) {
    Change([this, step] {
        // A step outside the range is clamped, so -3 becomes 0; the system level and the observers
        // both get the clamped step.
        volumeStep_ = std::clamp(step, 0, VolumeSteps);
        ports_.Volume.SetLevel(LevelOfStep(volumeStep_));
        Notify([this](SessionObserver& o) { o.VolumeChanged(volumeStep_); });
        EndFade();
    });
}

void Session::ReadVolume() {
    Run(false, [this] {
        const std::optional<uint16_t> level = ports_.Volume.Level();
        // Without a readable level the bars stand at full. Nothing is written back, so rounding a
        // level to a step never alters the system's volume.
        volumeStep_ = level ? StepOfLevel(*level) : VolumeSteps;
        Notify([this](SessionObserver& o) { o.VolumeChanged(volumeStep_); });
    });
}

void Session::TogglePlayerWindow() {
    Run(false, [this] {
        const bool shown = player_.ToggleVisible();
        Notify([shown](SessionObserver& o) { o.PlayerVisibleChanged(shown); });
    });
}

// The sequencer lends its PlayState to the edit, so the rows and the current track change
// together. There is no Change here; a caller that wants one Settled for the whole edit wraps it,
// as Cleanup does.
PlaylistResult Session::EditRows(const std::function<PlaylistResult(PlaylistModel&, PlayState&)>& edit) {
    return sequencer_.EditRows([&](PlayState& play) { return edit(playlist_, play); });
}

void Session::ApplyControls(PlayerControls controls) {
    sequencer_.ApplyControls(controls);
}

void Session::TrackMoved() {
    sequencer_.TrackMoved();
}

namespace {

// `one` and `many` hold %n: the English form for one row and for more.
std::string Rows(int count, const char* one, const char* many) {
    return LocalizedCount("Session", count == 1 ? one : many, nullptr, count);
}

} // namespace

void Session::Cleanup(PlaylistResult (PlaylistModel::*clean)(PlayState&), const char* none, const char* one,
                      const char* many) {
    Run(true, [&] {
        const PlaylistResult result =
            EditRows([clean](PlaylistModel& rows, PlayState& play) { return (rows.*clean)(play); });
        // Zero is handled here, so Rows only chooses between one and more: 1 takes `one`, 2 takes
        // `many`. The observers get a note even when nothing was removed.
        const std::string note =
            result.RemovedRows == 0 ? Localized("Session", none) : Rows(result.RemovedRows, one, many);
        Notify([&](SessionObserver& o) { o.CleanupDone(result, note); });
    });
}

void Session::RemoveDuplicates() {
    Cleanup(&PlaylistModel::RemoveDuplicates, TUNARIA_TR("Session", "No duplicate rows"),
            TUNARIA_TR("Session", "%n duplicate row removed"),
            TUNARIA_TR("Session", "%n duplicate rows removed"));
}

void Session::RemoveMissingFiles() {
    Cleanup(&PlaylistModel::RemoveMissingFiles, TUNARIA_TR("Session", "No missing files"),
            TUNARIA_TR("Session", "%n row of a missing file removed"),
            TUNARIA_TR("Session", "%n rows of missing files removed"));
}

// ---- Ticks ----

void Session::Tick() {
    Run(false, [this] { sequencer_.Tick(); });
}

void Session::CheckPlayer() {
    Run(false, [this] { sequencer_.CheckPlayer(); });
}

// ---- Files from outside ----

void Session::OpenFiles(const std::vector<std::string>& paths, bool play) {
    // Paths and flag are captured by value, since the command may run long after the caller's
    // arguments are gone. The inner Run gives it its own Settled whenever that happens.
    WhenNotLoading([this, paths, play] { Run(false, [&] { Playlists().OpenFiles(paths, play); }); });
}

void Session::OpenAndPlay(const std::string& path) {
    WhenNotLoading([this, path] { Run(false, [&] { Playlists().OpenAndPlay(path); }); });
}

// ---- Loads ----

void Session::LoadBegins() {
    ++loads_;
}

// The waiting commands run once the load's own command has ended, in the order they came; one that
// starts another load makes the rest wait again.
void Session::LoadEnds() {
    // Loads may overlap: with two running, the first end leaves the count at 1 and returns, and
    // only the second releases the queue.
    if (--loads_ > 0 || waiting_.empty())
        return;
    // The queue is emptied before the commands run, so those that must wait again collect in a
    // fresh list, still in order. With A, B and C waiting, if A leaves a load running, B and C are
    // queued once more.
    ports_.Runner.Later([this, commands = std::exchange(waiting_, {})] {
        for (const std::function<void()>& command : commands)
            WhenNotLoading(command);
    });
}

void Session::WhenNotLoading(std::function<void()> command) {
    if (loads_ > 0) {
        waiting_.push_back(std::move(command));
        return;
    }
    ports_.Runner.Run(false, command);
}
