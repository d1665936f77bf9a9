#include "app/Startup.h"

#include "app/Alarms.h"
#include "app/Console.h"
#include "app/MainForm.h"
#include "app/Preferences.h"
#include "app/StartupMarks.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"
#include "filepane/UserFolders.h"
#include "mp3info/TextHelpers.h"
#include "playlist/TrackInfoCache.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

namespace {

// The first run's options dialog. Cancelled, the options are stored at their defaults, so that every
// later read of an option finds a value.
void FirstRunOptions(TMainForm& form) {
    TPreferences dialog(form.Settings(), &form, &form);
    if (dialog.exec() != QDialog::Accepted)
        WriteOptionDefaults(form.Settings());
}

// The player, found or started, and hooked; what went wrong is told at once.
void StartPlayer(TMainForm& form, const std::string& location) {
    for (const std::string& problem : form.Core().Player().Connect(location))
        UserDialogs().MessageBox(&form, QString::fromLocal8Bit(problem.c_str()), TMainForm::tr("Error"),
                                 TMsgIcon::Error, TMsgButtons::Ok);
}

} // namespace

// Without a stored folder that is still there, the user's music (else home): the program's own folder
// holds no music on Linux.
void TMainForm::RestoreFolder(std::string folder) {
    if (folder.empty() || access(folder.c_str(), F_OK) != 0)
        folder = FirstFolder();
    if (folder.empty())
        folder = FolderOfPath(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    DirectoryListBox1->SetDirectory(folder);
    DriveComboBox1->SetDrive(DirectoryListBox1->Directory());
    DirectoryListBox1->SetDirectory(folder);
}

// The first column keeps its width; the others as the last run left them.
void TMainForm::RestoreColumnWidths(SettingsStorePort& settings) {
    if (!settings.HasValue(ListColumnSettingName(1)))
        return;
    ListView1->setColumnWidth(0, 359);
    for (int c = 2; c <= PlaylistColumnCount; ++c)
        ListView1->setColumnWidth(c - 1, settings.ReadInt(ListColumnSettingName(c)));
}

namespace {

// The M3U file of the last run, when it is to be reopened and is still there; else empty.
std::string RememberedPlaylist(SettingsStorePort& settings) {
    std::string last =
        Read(settings, RememberPlaylistSetting) ? Read(settings, LastPlaylistSetting) : std::string();
    // An M3U8 file, opened like an M3U file, is reopened like one too.
    const auto endsIn = [&last](std::string_view ending) {
        return last.size() >= ending.size() &&
               last.compare(last.size() - ending.size(), ending.size(), ending) == 0;
    };
    if (access(last.c_str(), F_OK) != 0 || !(endsIn("m3u") || endsIn("m3u8")))
        last.clear();
    return last;
}

} // namespace

void RestorePlaylist(TMainForm& form) {
    const std::string last = RememberedPlaylist(form.Settings());
    if (!last.empty())
        form.Core().Playlists().ReopenLastPlaylist(last);
    form.DropEarlyLoad(); // begun for a playlist that is not reopened after all
}

std::optional<StoredStart> ReadStoredStart() {
    try {
        TSettingsStore settings;
        if (!settings.OpenPath(SoftwareKey, false) || !settings.OpenPath(TunariaKey, false) ||
            !settings.HasValue(LeftSetting.Name))
            return std::nullopt;
        StoredStart stored;
        stored.PlayerLocation = Read(settings, WinPlay3Setting);
        try {
            stored.Playlist = RememberedPlaylist(settings);
            stored.Codepage = StoredTagCodepage(settings);
        } catch (const TSettingsError&) {
            stored.Playlist.clear(); // start-up reads the playlist at its own step, and says what fails
        }
        return stored;
    } catch (const TSettingsError&) {
        return std::nullopt;
    }
}

EarlyPlaylist BeginEarlyPlaylist(const StoredStart& stored) {
    if (stored.Playlist.empty())
        return {};
    SetTagCodepage(stored.Codepage); // as start-up will: the rows read ahead are the rows it would read
    try {
        EarlyPlaylist early;
        early.Loader = CachedTrackInfoLoader(std::make_shared<TrackInfoCache>(TrackInfoCache::DefaultFile()));
        early.Load = std::make_unique<EarlyLoad>(*early.Loader, stored.Playlist);
        return early;
    } catch (const std::exception&) {
        return {}; // no thread or no memory to spare: the playlist loads at its step as ever
    }
}

void RunStartup(TMainForm& form, TConsole& console) {
    MarkStartup("splash");
    Session& session = form.Core();
    session.OpenSettings(std::make_unique<TSettingsStore>());
    SettingsStorePort& settings = session.Settings();
    settings.OpenPath(SoftwareKey, true);

    std::string lastDirectory, playerLocation;
    int left = 13, top = 55;
    const bool keyExisted = settings.HasKey(TunariaKey);
    settings.OpenPath(TunariaKey, true);
    // A first run that ended before it stored the window's place (killed in the options dialog)
    // counts as a first run again.
    if (!keyExisted || !settings.HasValue(LeftSetting.Name)) {
        FirstRunOptions(form);
        playerLocation = Read(settings, WinPlay3Setting);
        Write(settings, LeftSetting, LeftSetting.Default);
        Write(settings, TopSetting, TopSetting.Default);
        Write(settings, ConsoleXSetting, console.x());
        Write(settings, ConsoleYSetting, console.y());
        session.SetRepeat(RepeatSetting.Default);
        Write(settings, RepeatSetting, session.Playback().RepeatPlay());
    } else {
        playerLocation = Read(settings, WinPlay3Setting);
        lastDirectory = Read(settings, LastDirectorySetting);
        left = Read(settings, LeftSetting);
        top = Read(settings, TopSetting);
        session.SetRepeat(Read(settings, RepeatSetting));
    }

    session.ReadVolume();
    form.move(left, top);
    console.move(Read(settings, ConsoleXSetting), Read(settings, ConsoleYSetting));
    MarkStartup("settings");
    SetTagCodepage(StoredTagCodepage(settings)); // before any tag is read

    StartPlayer(form, playerLocation);
    MarkStartup("player");
    form.RestoreFolder(lastDirectory);
    MarkStartup("file-pane");
    session.SetAlarmsEnabled(Read(settings, EnableAlarmsSetting));

    settings.OpenPath(AlarmsKey, true);
    TSettingsAlarmStore alarms(settings);
    session.Alarms().SetAlarmEntries(ReadAlarmEntries(alarms));
    PositionOnSettingsKey(settings, false);

    form.ClearFileSelection();

    if (settings.HasValue(ConsoleWSetting.Name))
        console.resize(Read(settings, ConsoleWSetting), console.height());
    form.RestoreColumnWidths(settings);
    form.StartLibrary();
    MarkStartup("startup");
}
