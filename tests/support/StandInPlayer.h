// The stand-in player as the tests and benchmarks drive it: a desktop on which it starts hidden and silent,
// and its window once it is ready.
#pragma once

#include "platform/Win32.h"
#include "player/PlayerContract.h"
#include "tests/support/ScratchEnvironment.h"

#include <string>

// A private desktop whose players (and their children) run on Qt's offscreen platform and play into
// libout123's dummy output.
class PlayerDesktop : public PrivateDesktop {
public:
    explicit PlayerDesktop(const std::string& stem = "tunaria-player") : PrivateDesktop(stem) {
        environment_.Set("QT_QPA_PLATFORM", "offscreen");
        environment_.Set("TUNARIA_WINPLAY3_OUTPUT", "dummy");
    }

private:
    Environment environment_;
};

// The ready player's window, or null: a window of the player's class with all five controls. The window
// `skip` (one being closed) does not count.
inline HWND ReadyPlayer(HWND skip = nullptr) {
    const HWND w = FindWindowA(WinPlayClass, nullptr);
    if (w == nullptr || w == skip)
        return nullptr;
    for (int id : WinPlayItemIds)
        if (GetDlgItem(w, id) == nullptr)
            return nullptr;
    return w;
}
