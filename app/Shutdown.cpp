// Closing the main window: the hook comes off the player, the player is put back or closed, and the
// remembered settings are written.
#include "app/MainForm.h"

#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"
#include "player/PlayerContract.h"

#include <QToolButton>
#include <QTreeView>

void TMainForm::CleanupForm() {
    HWND& hWinPlay = Player.hWinPlay;
    UnhookWindowsHookEx(Player.hHook);
    Player.hHook = nullptr;
    if (HMODULE library = GetModuleHandleA("tunhook.dll"); library != nullptr)
        FreeLibrary(library);
    Player.hHookLib = nullptr;
    if (hWinPlay != nullptr)
        SetWindowPos(hWinPlay, HWND_BOTTOM, 200, 200, 0, 0, SWP_NOSIZE);

    // A failed settings write is shown once; the tray icon still goes and the player is still shown.
    try {
        TSettingsStore& settings = Settings();
        if (hWinPlay != nullptr && settings.ReadFlag("CloseWinplay"))
            SendMessageA(hWinPlay, WM_CLOSE, 0, 0);
        settings.WriteText("Last Directory", DirectoryListBox1->Directory());
        // A playlist whose opening the closing cut short is still the one to open next time.
        const std::string& shown =
            interruptedPlaylist_.empty() ? Playlist.PlaylistFileName() : interruptedPlaylist_;
        settings.WriteText("Last Playlist", settings.ReadFlag("RememberPlaylist") ? shown : std::string());
        settings.WriteInt("Left", x());
        settings.WriteInt("Top", y());
        for (int c = 1; c <= PlaylistColumnCount; ++c)
            settings.WriteInt("ListCol" + std::to_string(c), ListView1->columnWidth(c - 1));
        settings.WriteFlag("Repeat", btnRepeat->isChecked());
    } catch (const std::exception& error) {
        UserDialogs().MessageBox(this, QString::fromLocal8Bit(error.what()), "Tunaria", TMsgIcon::Error,
                                 TMsgButtons::Ok);
    }

    NOTIFYICONDATAA tray = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &tray);
    if (hWinPlay != nullptr)
        ShowWindow(hWinPlay, SW_SHOW);
}
