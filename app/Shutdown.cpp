// Closing the main window: the remembered settings are written, the tray icon goes, and the player is
// let go (put back for the user, or closed when the options ask for that).
#include "app/MainForm.h"

#include "app/SettingsStore.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"

#include <QTreeView>

void TMainForm::CleanupForm() {
    // A failed settings write is shown once; the tray icon still goes and the player is still let go.
    bool closePlayer = false;
    try {
        SettingsStorePort& settings = Settings();
        closePlayer = Read(settings, CloseWinplaySetting);
        Write(settings, LastDirectorySetting, DirectoryListBox1->Directory());
        // A playlist whose opening the closing cut short is still the one to open next time.
        const std::string& shown =
            interruptedPlaylist_.empty() ? session_.Playlist().PlaylistFileName() : interruptedPlaylist_;
        Write(settings, LastPlaylistSetting, Read(settings, RememberPlaylistSetting) ? shown : std::string());
        Write(settings, LeftSetting, x());
        Write(settings, TopSetting, y());
        for (int c = 1; c <= PlaylistColumnCount; ++c)
            settings.WriteInt(ListColumnSettingName(c), ListView1->columnWidth(c - 1));
        Write(settings, RepeatSetting, session_.Playback().RepeatPlay());
    } catch (const std::exception& error) {
        UserDialogs().MessageBox(this, QString::fromStdString(ShownMessage(error)), "Tunaria",
                                 TMsgIcon::Error, TMsgButtons::Ok);
    }

    NOTIFYICONDATAA tray = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &tray);
    session_.EndFadeAndSleep();
    session_.Player().Disconnect(closePlayer);
}
