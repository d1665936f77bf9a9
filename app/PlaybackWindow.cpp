#include "app/PlaybackWindow.h"

#include "app/Console.h"
#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "app/StatusBar.h"
#include "app/UserDialogs.h"
#include "app/WaitCursor.h"
#include "player/PlayerChannel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTimer>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void TPlaybackWindow::Show(const PlaybackDisplay& d) {
    if (d.NowPlaying) {
        form_.StatusBar1->SetPanelText(3, Text(*d.NowPlaying));
        emit form_.NowPlayingChanged(Text(*d.NowPlaying));
    }
    if (d.TrayTip)
        form_.UpdateTrayTip(*d.TrayTip);
    if (d.ClockRunning) {
        if (*d.ClockRunning)
            form_.Timer2->start();
        else
            form_.Timer2->stop();
    }
    form_.ApplyPlayerControls(d.Controls);

    if (TConsole* console = Console) {
        const std::pair<QLabel*, const std::optional<std::string>*> labels[] = {
            {console->lblSongName, &d.Song},
            {console->lblArtist, &d.Artist},
            {console->lblBitrate, &d.Bitrate},
            {console->lblTime, &d.Time}};
        for (const auto& [label, text] : labels)
            if (*text)
                label->setText(Text(**text));
        if (d.Progress)
            console->shpStatus->resize(*d.Progress, console->shpStatus->height());
        const std::optional<std::string>* panels[] = {&d.PlaylistTime, &d.TrackTime, &d.PlayStatus};
        for (int i = 0; i < 3; ++i)
            if (*panels[i])
                console->StatusBar1->SetPanelText(i, Text(**panels[i]));
        if (d.Tracks == TrackBoxChange::Refill)
            form_.FillConsoleTracks();
        else if (d.Tracks == TrackBoxChange::Clear)
            console->cmbTrack->clear();
        if (d.SelectTrack)
            console->cmbTrack->setCurrentIndex(*d.SelectTrack < console->cmbTrack->count() ? *d.SelectTrack
                                                                                           : -1);
    }

    if (d.PlayerMissing)
        UserDialogs().MessageBox(&form_, Text(PlayerDidNotStartText(form_.Player.Executable())), "Error",
                                 TMsgIcon::Error, TMsgButtons::Ok);
    ShowPlayWindow(d.Window);
}

// The console takes the main window's place while playing when the user asked for it.
void TPlaybackWindow::ShowPlayWindow(PlayWindow window) {
    if (window == PlayWindow::Unchanged || Console == nullptr)
        return;
    if (window == PlayWindow::ConsoleIfVisible && !IsWindowVisible(form_.Handle()) &&
        !IsWindowVisible(Console->Handle()))
        return;
    if (form_.Settings().ReadFlag("ShowConsole")) {
        ShowWindow(form_.Handle(), SW_HIDE);
        ShowWindow(Console->Handle(), SW_SHOW);
        Console->raise();
    } else if (window == PlayWindow::ConsoleOrMain) {
        SetForegroundWindow(form_.Handle());
    }
}

std::string TPlaybackWindow::PlaylistTimeText() const {
    return form_.StatusBar1->PanelText(2).toStdString();
}

std::string TPlaybackWindow::NowPlayingText() const {
    return form_.StatusBar1->PanelText(3).toStdString();
}

// ---- The console's controls ----

void TConsoleCommands::Play() {
    RunGuarded([this] {
        TWaitCursor wait;
        form_.Sequencer.ConsolePlay();
    });
}

void TConsoleCommands::Pause() {
    RunGuarded([this] { form_.PauseClick(); });
}

void TConsoleCommands::Stop() {
    RunGuarded([this] { form_.StopClick(); });
}

void TConsoleCommands::Previous() {
    RunGuarded([this] { form_.RWClick(); });
}

void TConsoleCommands::Next() {
    RunGuarded([this] { form_.FFClick(); });
}

void TConsoleCommands::ChooseTrack(int row) {
    RunGuarded([this, row] {
        TWaitCursor wait;
        form_.Sequencer.ChangeTrack(row);
    });
}

void TConsoleCommands::VolumeMoved() {
    if (Console != nullptr)
        RunGuarded([this] { ApplyVolumeBar(Console->TrackBar1, form_.VolumeTrackBar1); });
}

void TConsoleCommands::Closing() {
    if (Console == nullptr)
        return;
    // A place that cannot be stored is reported; the console still goes to the tray.
    RunGuarded([this] {
        TSettingsStore& settings = form_.Settings();
        settings.WriteInt("ConsoleX", Console->x());
        settings.WriteInt("ConsoleY", Console->y());
        settings.WriteInt("ConsoleW", Console->width());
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
