// Closing the main window: the remembered settings are written, the tray icon goes, and the player is
// let go (put back for the user, or closed when the options ask for that).
#include "app/MainForm.h"

#include "app/SettingNames.h"
#include "app/SettingsStore.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"

#include <QTreeView>

void TMainForm::CleanupForm() {
    // A failed settings write is shown once; the tray icon still goes and the player is still let go.
    bool closePlayer = false;
    try {
        TSettingsStore& settings = Settings();
        closePlayer = settings.ReadFlag(SettingCloseWinplay);
        settings.WriteText(SettingLastDirectory, DirectoryListBox1->Directory());
        // A playlist whose opening the closing cut short is still the one to open next time.
        const std::string& shown =
            interruptedPlaylist_.empty() ? Playlist.PlaylistFileName() : interruptedPlaylist_;
        settings.WriteText(SettingLastPlaylist,
                           settings.ReadFlag(SettingRememberPlaylist) ? shown : std::string());
        settings.WriteInt(SettingLeft, x());
        settings.WriteInt(SettingTop, y());
        for (int c = 1; c <= PlaylistColumnCount; ++c)
            settings.WriteInt(SettingListColumn(c), ListView1->columnWidth(c - 1));
        settings.WriteFlag(SettingRepeat, Sequencer.RepeatPlay());
    } catch (const std::exception& error) {
        UserDialogs().MessageBox(this, QString::fromStdString(ShownMessage(error)), "Tunaria",
                                 TMsgIcon::Error, TMsgButtons::Ok);
    }

    NOTIFYICONDATAA tray = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &tray);
    Commands.EndFadeAndSleep();
    Player.Disconnect(closePlayer);
}
