#include "app/Startup.h"

#include "app/Alarms.h"
#include "app/Console.h"
#include "app/MainForm.h"
#include "app/Preferences.h"
#include "app/StartupMarks.h"
#include "app/StatusBar.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"
#include "filepane/UserFolders.h"
#include "mp3info/TextHelpers.h"
#include "player/PlayerContract.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

void PositionOnSettingsKey(TSettingsStore& settings, bool create) {
    settings.ClosePath();
    settings.OpenPath("Software", create);
    settings.OpenPath("Tunaria", create);
}

namespace {

// The first run's options dialog. Cancelled, it still stores the dialog's initial options, so that
// every later read of an option finds a value.
void FirstRunOptions(TSettingsStore& settings, QWidget* parent) {
    TPreferences dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted) {
        TPreferences initial(settings, parent);
        initial.butOKClick();
    }
}

void SetVolumeBars(TMainForm& form, TConsole& console) {
    DWORD volume = 0;
    const int position = waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR
                             ? std::min(32, int((volume & 0xFFFF) / 2038))
                             : 32;
    for (QSlider* bar : {form.VolumeTrackBar1, console.TrackBar1}) {
        const QSignalBlocker quiet(bar);
        bar->setValue(position);
    }
}

// Whether LaunchPlayerEarly started the player, for this run's one search.
bool playerLaunchedEarly = false;

void StartPlayer(TMainForm& form) {
    const bool launched = std::exchange(playerLaunchedEarly, false);
    if (!form.Player.FindAtStartup(launched))
        UserDialogs().MessageBox(
            &form, QString::fromLocal8Bit(PlayerDidNotStartText(form.Player.Executable()).c_str()), "Error",
            TMsgIcon::Error, TMsgButtons::Ok);
}

// Without a stored folder that is still there, the user's music (else home): the program's own folder
// holds no music on Linux.
void RestoreFolder(TMainForm& form, std::string folder) {
    if (folder.empty() || access(folder.c_str(), F_OK) != 0)
        folder = FirstFolder();
    if (folder.empty())
        folder = FolderOfPath(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    form.DirectoryListBox1->SetDirectory(folder);
    form.DriveComboBox1->SetDrive(form.DirectoryListBox1->Directory());
    form.DirectoryListBox1->SetDirectory(folder);
}

} // namespace

void LaunchPlayerEarly() {
    try {
        TSettingsStore settings;
        if (!settings.OpenPath("Software", false) || !settings.OpenPath("Tunaria", false) ||
            !settings.HasValue("Left"))
            return; // a first run: the options dialog names the player
        PlayerChannel player;
        player.WinPlayPath = settings.ReadText("WinPlay3");
        playerLaunchedEarly = player.LaunchAtStartup();
    } catch (const std::exception&) {
        // RunStartup meets the same settings and reports them.
    }
}

void RestorePlaylist(TMainForm& form) {
    TSettingsStore& settings = form.Settings();
    std::string last =
        settings.ReadFlag("RememberPlaylist") ? settings.ReadText("Last Playlist") : std::string();
    // An M3U8 file, opened like an M3U file, is reopened like one too.
    const auto endsIn = [&last](std::string_view ending) {
        return last.size() >= ending.size() &&
               last.compare(last.size() - ending.size(), ending.size(), ending) == 0;
    };
    if (access(last.c_str(), F_OK) != 0 || !(endsIn("m3u") || endsIn("m3u8")))
        last.clear();
    if (last.empty())
        return;
    // The window shows already: it repaints and shows the progress from the start.
    const PlaylistResult result = form.RunLoad(form.Playlist.BeginOpenPlaylist(last), 0);
    if (result.Outcome == PlaylistOutcome::Abandoned)
        return;
    form.PageControl1->setTabText(0, QString::fromStdString(form.Playlist.TabCaption()));
    form.ShowStatus(result.Status);
}

void RunStartup(TMainForm& form, TConsole& console) {
    MarkStartup("splash");
    form.SettingsStore = std::make_unique<TSettingsStore>();
    TSettingsStore& settings = *form.SettingsStore;
    settings.OpenPath("Software", true);

    std::string lastDirectory;
    int left = 13, top = 55;
    const bool keyExisted = settings.HasKey("Tunaria");
    settings.OpenPath("Tunaria", true);
    // A first run that ended before it stored the window's place (killed in the options dialog)
    // counts as a first run again.
    if (!keyExisted || !settings.HasValue("Left")) {
        FirstRunOptions(settings, &form);
        form.Player.WinPlayPath = settings.ReadText("WinPlay3");
        settings.WriteInt("Left", 13);
        settings.WriteInt("Top", 55);
        settings.WriteInt("ConsoleX", console.x());
        settings.WriteInt("ConsoleY", console.y());
        settings.WriteFlag("Repeat", form.btnRepeat->isChecked());
        form.Sequencer.SetRepeatPlay(false);
    } else {
        form.Player.WinPlayPath = settings.ReadText("WinPlay3");
        lastDirectory = settings.ReadText("Last Directory");
        left = settings.ReadInt("Left");
        top = settings.ReadInt("Top");
        form.btnRepeat->setChecked(settings.ReadFlag("Repeat"));
        form.Sequencer.SetRepeatPlay(settings.ReadFlag("Repeat"));
    }

    SetVolumeBars(form, console);
    form.move(left, top);
    console.move(settings.ReadInt("ConsoleX"), settings.ReadInt("ConsoleY"));
    MarkStartup("settings");

    StartPlayer(form);
    MarkStartup("player");
    RestoreFolder(form, lastDirectory);
    MarkStartup("file-pane");

    form.Alarms.SetAlarmsEnabled(settings.ReadFlag("EnableAlarms"));
    if (form.Alarms.AlarmsEnabled())
        form.Timer3->start();
    else
        form.Timer3->stop();

    settings.OpenPath("Alarms", true);
    TSettingsAlarmStore alarms(settings);
    form.Alarms.SetAlarmEntries(ReadAlarmEntries(alarms));
    PositionOnSettingsKey(settings, false);

    form.ShowHookStatus(form.Player.LoadHook());
    MarkStartup("tunhook");
    form.FileListBox1->SetItemIndex(-1);

    if (settings.HasValue("ConsoleW"))
        console.resize(settings.ReadInt("ConsoleW"), console.height());
    if (settings.HasValue("ListCol1")) {
        form.ListView1->setColumnWidth(0, 359);
        for (int c = 2; c <= PlaylistColumnCount; ++c)
            form.ListView1->setColumnWidth(c - 1, settings.ReadInt("ListCol" + std::to_string(c)));
    }
    MarkStartup("startup");
}
