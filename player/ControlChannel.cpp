/*
 * Finds the window of the player, a separate program, and hooks the thread that owns it.
 * WaitForPlayer polls until the window and its five controls are there together; the hook step
 * works from hWinPlay, so that must be set before it runs, and it does nothing without it.
 */
#include "player/ControlChannel.h"

#include "app/MainForm.h"
#include "app/UserDialogs.h"
#include "player/PlayerContract.h"

#include <QCoreApplication>
#include <QDir>

bool WaitForPlayer(bool withTitle, int timeoutMs, HWND& window, std::array<HWND, 5>& items) {
    // waited adds up the sleeps alone, not the time the lookups take. Each look comes before the
    // check, so a timeoutMs of 0 still gives one look and 200 gives three, at 0, 100 and 200.
    for (int waited = 0;; waited += 100) {
        window = FindWindowA(WinPlayClass, withTitle ? WinPlayTitle : nullptr);
        bool ready = window != nullptr;
        for (size_t i = 0; i < items.size(); ++i) {
            items[i] = window != nullptr ? GetDlgItem(window, WinPlayItemIds[i]) : nullptr;
            ready = ready && items[i] != nullptr;
        }
        if (ready)
            return true;
        if (waited >= timeoutMs)
            break;
        Sleep(100);
    }
    window = nullptr;
    items.fill(nullptr);
    return false;
}

std::string PlayerExecutable(const std::string& configured) {
    if (!configured.empty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath("winplay3").toStdString();
}

// tunhook's two exports as the program calls them.
using GetMsgProcFn = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);
using InitHookFn = int(CALLBACK*)(HHOOK);

void TMainForm::InstallPlayerHook() {
    hHook = nullptr;
    if (hHookLib == nullptr || hWinPlay == nullptr)
        return;
    const auto getMsgProc =
        reinterpret_cast<GetMsgProcFn>(reinterpret_cast<void*>(GetProcAddress(hHookLib, "GetMsgProc")));
    const auto initHook =
        reinterpret_cast<InitHookFn>(reinterpret_cast<void*>(GetProcAddress(hHookLib, "_InitHook")));
    if (getMsgProc == nullptr || initHook == nullptr) {
        // No call goes through a missing export; without the hook the player's start and end go unseen.
        UserDialogs().MessageBox(
            this, "tunhook lacks GetMsgProc or _InitHook: the end of a track will not be noticed.", "Error",
            TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    const DWORD thread = GetWindowThreadProcessId(hWinPlay, nullptr);
    // Hooks just the thread that owns the player's window. The library gets the handle afterwards,
    // since it does not exist earlier; when the install fails, hHook is null and initHook is not
    // called.
    hHook = SetWindowsHookExA(WH_GETMESSAGE, getMsgProc, hHookLib, thread);
    if (hHook != nullptr)
        initHook(hHook);
}
