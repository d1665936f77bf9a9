// What the player benchmarks wait for: a player window with all five controls.
#pragma once

#include "platform/Win32.h"
#include "player/PlayerContract.h"

// The ready player's window, or null; the window `skip` (one being closed) does not count.
inline HWND ReadyPlayer(HWND skip = nullptr) {
    const HWND w = FindWindowA(WinPlayClass, nullptr);
    if (w == nullptr || w == skip)
        return nullptr;
    for (int id : WinPlayItemIds)
        if (GetDlgItem(w, id) == nullptr)
            return nullptr;
    return w;
}
