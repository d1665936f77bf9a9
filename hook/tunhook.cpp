// tunhook: watches the player's message queue from inside the player and reports the start and the end of
// playback to the main window as WM_PLAYSTARTED and WM_PLAYFINISHED.
#include "platform/Hooks.h"
#include "platform/Messages.h"
#include "player/PlayerContract.h"

namespace {

// Per process: zero in every process that loads the library.
HHOOK SavedHook = nullptr;
bool StartSeen = false;

// The receiver is looked up for every report: the main window may have come or gone since.
void Report(UINT message) {
    PostMessageA(FindWindowA(MainFormClass, nullptr), message, 0, 0);
}

} // namespace

extern "C" {

LRESULT CALLBACK GetMsgProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) {
        return CallNextHookEx(SavedHook, code, wParam, lParam);
    }
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg == nullptr) {
        return CallNextHookEx(SavedHook, code, wParam, lParam);
    }
    if (msg->message == WINPLAY_MSG_PLAYING && !StartSeen) {
        Report(WM_PLAYSTARTED);
        StartSeen = true;
    } else if (msg->message == WINPLAY_MSG_ENDED && StartSeen) {
        Report(WM_PLAYFINISHED);
        StartSeen = false;
    }
    return CallNextHookEx(SavedHook, code, wParam, lParam);
}

int _InitHook(HHOOK hook) {
    SavedHook = hook;
    StartSeen = false;
    return 1;
}

} // extern "C"
