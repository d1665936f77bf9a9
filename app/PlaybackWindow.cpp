/*
 * Carries traffic both ways between the session and the windows. The session's changes arrive at
 * TPlaybackWindow, which hands them to the main form and, where the console shows them too, to the
 * console. What the console's controls ask arrives at TConsoleCommands, which calls the session.
 * Both classes hold only references to the session and the form, and fetch the console from the
 * form when they need it, because it may be null.
 */
#include "app/PlaybackWindow.h"

#include "app/Console.h"
#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "app/UserDialogs.h"

void TPlaybackWindow::PlaybackChanged(const PlaybackDisplay& d) {
    form_.ShowPlayback(d);
    // Without a TrayTip the icon keeps the text it has.
    if (d.TrayTip)
        form_.UpdateTrayTip(*d.TrayTip);
    if (TConsole* console = form_.ConsoleWindow()) {
        // The rows are filled before the console shows the rest of the change, so ShowPlayback
        // works on the new list and not the old one.
        if (d.Tracks == TrackListChange::Refill)
            RefillTracks();
        console->ShowPlayback(d);
    }
    // The windows already show the new state while this box waits for its answer; the switch
    // between main window and console comes only afterwards.
    if (d.PlayerProblem)
        UserDialogs().MessageBox(&form_, QString::fromStdString(*d.PlayerProblem), TMainForm::tr("Error"),
                                 TMsgIcon::Error, TMsgButtons::Ok);
    ShowPlayWindow(d.Window);
}

void TPlaybackWindow::VolumeChanged(int step) {
    form_.ShowVolume(step);
    if (TConsole* console = form_.ConsoleWindow())
        console->ShowVolume(step);
}

void TPlaybackWindow::RepeatChanged(bool repeat) {
    form_.ShowRepeat(repeat);
}

void TPlaybackWindow::PlayerVisibleChanged(bool shown) {
    form_.ShowPlayerVisible(shown);
}

void TPlaybackWindow::CleanupDone(const PlaylistResult& result, const std::string& note) {
    form_.ShowCleanup(result, note);
}

void TPlaybackWindow::FadeTicksWanted(bool run) {
    form_.RunFadeTicks(run);
}

void TPlaybackWindow::SleepTicksWanted(bool run) {
    form_.RunSleepTicks(run);
}

void TPlaybackWindow::AlarmTicksWanted(bool run) {
    form_.RunAlarmTicks(run);
}

void TPlaybackWindow::SleepTimerChanged(const std::string& text) {
    form_.ShowSleepTimer(text);
    if (TConsole* console = form_.ConsoleWindow())
        console->ShowSleepTimer(QString::fromStdString(text));
}

void TPlaybackWindow::RefillTracks() {
    TConsole* console = form_.ConsoleWindow();
    if (console == nullptr)
        return;
    // The current track goes in so that the listing can name the row to select along with the
    // captions.
    const TrackListing tracks = session_.Playlist().ListTracks(session_.Playback().Play().CurrentTrack);
    console->ShowTracks(tracks.Captions, tracks.Selected);
}

// The console takes the main window's place while playing when the user asked for it.
void TPlaybackWindow::ShowPlayWindow(PlayWindow window) {
    TConsole* console = form_.ConsoleWindow();
    if (window == PlayWindow::Unchanged || console == nullptr)
        return;
    // With both windows hidden, as TrayIconShow leaves them, ConsoleIfVisible ends here, so a
    // change in playback does not pull a window out of the tray. One visible window is enough to
    // go on.
    if (window == PlayWindow::ConsoleIfVisible && !IsWindowVisible(form_.Handle()) &&
        !IsWindowVisible(console->Handle()))
        return;
    // The setting is read at each change. When it is off, ConsoleOrMain brings the main window
    // forward and ConsoleIfVisible changes nothing.
    if (Read(session_.Settings(), ShowConsoleSetting)) {
        ShowWindow(form_.Handle(), SW_HIDE);
        ShowWindow(console->Handle(), SW_SHOW);
        console->raise();
    } else if (window == PlayWindow::ConsoleOrMain) {
        SetForegroundWindow(form_.Handle());
    }
}

// ---- The console's controls ----

void TConsoleCommands::Play() {
    session_.Play();
}

void TConsoleCommands::Pause() {
    session_.Pause();
}

void TConsoleCommands::Stop() {
    session_.Stop();
}

void TConsoleCommands::Previous() {
    session_.Previous();
}

void TConsoleCommands::Next() {
    session_.Next();
}

void TConsoleCommands::ChooseTrack(int row) {
    session_.PlayFromRow(row);
}

void TConsoleCommands::SetVolume(int step) {
    session_.SetVolume(step);
}

void TConsoleCommands::SeekBy(int64_t ms) {
    session_.SeekBy(ms);
}

void TConsoleCommands::SeekToShare(double share) {
    session_.SeekToShare(share);
}

void TConsoleCommands::Closing() {
    TConsole* console = form_.ConsoleWindow();
    if (console == nullptr)
        return;
    // A place that cannot be stored is reported; the console still goes to the tray.
    RunGuarded([this, console] {
        // The height is not stored. If one Write throws, those after it are skipped.
        SettingsStorePort& settings = session_.Settings();
        Write(settings, ConsoleXSetting, console->x());
        Write(settings, ConsoleYSetting, console->y());
        Write(settings, ConsoleWSetting, console->width());
    });
    // Without a tray the main window stays the way back.
    RunGuarded([this] {
        // On success TrayIconShow has hidden the console and the main window itself, so nothing is
        // left to do. It has its own RunGuarded so that a failure in storing the place does not
        // skip it.
        if (!form_.TrayIconShow())
            ShowWindow(form_.Handle(), SW_RESTORE);
    });
}

HWND TConsoleCommands::MainWindow() const {
    return form_.Handle();
}
