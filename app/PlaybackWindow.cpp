#include "app/PlaybackWindow.h"

#include "app/Console.h"
#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "app/SettingNames.h"
#include "app/UserDialogs.h"

void TPlaybackWindow::Show(const PlaybackDisplay& d) {
    form_.ShowPlayback(d);
    if (d.TrayTip)
        form_.UpdateTrayTip(*d.TrayTip);
    if (TConsole* console = form_.ConsoleWindow()) {
        if (d.Tracks == TrackListChange::Refill)
            RefillTracks();
        console->ShowPlayback(d);
    }
    if (d.PlayerProblem)
        UserDialogs().MessageBox(&form_, QString::fromStdString(*d.PlayerProblem), "Error", TMsgIcon::Error,
                                 TMsgButtons::Ok);
    ShowPlayWindow(d.Window);
}

void TPlaybackWindow::ShowVolume(int bar) {
    form_.ShowVolume(bar);
    if (TConsole* console = form_.ConsoleWindow())
        console->ShowVolume(bar);
}

void TPlaybackWindow::ShowRepeat(bool repeat) {
    form_.ShowRepeat(repeat);
}

void TPlaybackWindow::ShowPlayerVisible(bool shown) {
    form_.ShowPlayerVisible(shown);
}

void TPlaybackWindow::ShowCleanup(const PlaylistResult& result, const std::string& note) {
    form_.ShowCleanup(result, note);
}

void TPlaybackWindow::RunFadeTicks(bool run) {
    form_.RunFadeTicks(run);
}

void TPlaybackWindow::RunSleepTicks(bool run) {
    form_.RunSleepTicks(run);
}

void TPlaybackWindow::ShowSleepTimer(const std::string& text) {
    form_.ShowSleepTimer(text);
    if (TConsole* console = form_.ConsoleWindow())
        console->ShowSleepTimer(QString::fromStdString(text));
}

void TPlaybackWindow::RefillTracks() {
    TConsole* console = form_.ConsoleWindow();
    if (console == nullptr)
        return;
    const TrackListing tracks = form_.Playlist.ListTracks(form_.Sequencer.Play().CurrentTrack);
    console->ShowTracks(tracks.Captions, tracks.Selected);
}

// The console takes the main window's place while playing when the user asked for it.
void TPlaybackWindow::ShowPlayWindow(PlayWindow window) {
    TConsole* console = form_.ConsoleWindow();
    if (window == PlayWindow::Unchanged || console == nullptr)
        return;
    if (window == PlayWindow::ConsoleIfVisible && !IsWindowVisible(form_.Handle()) &&
        !IsWindowVisible(console->Handle()))
        return;
    if (form_.Settings().ReadFlag(SettingShowConsole)) {
        ShowWindow(form_.Handle(), SW_HIDE);
        ShowWindow(console->Handle(), SW_SHOW);
        console->raise();
    } else if (window == PlayWindow::ConsoleOrMain) {
        SetForegroundWindow(form_.Handle());
    }
}

// ---- The console's controls ----

void TConsoleCommands::Play() {
    form_.Commands.Play();
}

void TConsoleCommands::Pause() {
    form_.Commands.Pause();
}

void TConsoleCommands::Stop() {
    form_.Commands.Stop();
}

void TConsoleCommands::Previous() {
    form_.Commands.Previous();
}

void TConsoleCommands::Next() {
    form_.Commands.Next();
}

void TConsoleCommands::ChooseTrack(int row) {
    form_.Commands.PlayFromRow(row);
}

void TConsoleCommands::SetVolume(int bar) {
    form_.Commands.SetVolume(bar);
}

void TConsoleCommands::SeekBy(int64_t ms) {
    form_.Commands.SeekBy(ms);
}

void TConsoleCommands::SeekToShare(double share) {
    form_.Commands.SeekToShare(share);
}

void TConsoleCommands::Closing() {
    TConsole* console = form_.ConsoleWindow();
    if (console == nullptr)
        return;
    // A place that cannot be stored is reported; the console still goes to the tray.
    RunGuarded([this, console] {
        TSettingsStore& settings = form_.Settings();
        settings.WriteInt(SettingConsoleX, console->x());
        settings.WriteInt(SettingConsoleY, console->y());
        settings.WriteInt(SettingConsoleW, console->width());
    });
    // Without a tray the main window stays the way back.
    RunGuarded([this] {
        if (!form_.TrayIconShow())
            ShowWindow(form_.Handle(), SW_RESTORE);
    });
}

HWND TConsoleCommands::MainWindow() const {
    return form_.Handle();
}
