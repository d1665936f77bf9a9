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
    if (Console != nullptr) {
        if (d.Tracks == TrackListChange::Refill)
            RefillTracks();
        Console->ShowPlayback(d);
    }
    if (d.PlayerProblem)
        UserDialogs().MessageBox(&form_, QString::fromStdString(*d.PlayerProblem), "Error", TMsgIcon::Error,
                                 TMsgButtons::Ok);
    ShowPlayWindow(d.Window);
}

void TPlaybackWindow::ShowVolume(int bar) {
    form_.ShowVolume(bar);
    if (Console != nullptr)
        Console->ShowVolume(bar);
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

void TPlaybackWindow::RefillTracks() {
    if (Console == nullptr)
        return;
    const TrackListing tracks = form_.Playlist.ListTracks(form_.Sequencer.Play().CurrentTrack);
    Console->ShowTracks(tracks.Captions, tracks.Selected);
}

// The console takes the main window's place while playing when the user asked for it.
void TPlaybackWindow::ShowPlayWindow(PlayWindow window) {
    if (window == PlayWindow::Unchanged || Console == nullptr)
        return;
    if (window == PlayWindow::ConsoleIfVisible && !IsWindowVisible(form_.Handle()) &&
        !IsWindowVisible(Console->Handle()))
        return;
    if (form_.Settings().ReadFlag(SettingShowConsole)) {
        ShowWindow(form_.Handle(), SW_HIDE);
        ShowWindow(Console->Handle(), SW_SHOW);
        Console->raise();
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
    if (Console == nullptr)
        return;
    // A place that cannot be stored is reported; the console still goes to the tray.
    RunGuarded([this] {
        TSettingsStore& settings = form_.Settings();
        settings.WriteInt(SettingConsoleX, Console->x());
        settings.WriteInt(SettingConsoleY, Console->y());
        settings.WriteInt(SettingConsoleW, Console->width());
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
