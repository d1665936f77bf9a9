// tunhook: watches the player's message queue from inside the player and reports the start and the end of
// playback to the main window as WM_PLAYSTARTED and WM_PLAYFINISHED.
#include "platform/Hooks.h"
#include "platform/Messages.h"

namespace {

constexpr UINT PlayerMsgPlaying = WM_USER + 1; // 1025: the player is playing
constexpr UINT PlayerMsgEnded = WM_USER + 3;   // 1027: the file ended, or Stop ended it
constexpr UINT WmPlayStarted = WM_USER + 401;  // 1425
constexpr UINT WmPlayFinished = WM_USER + 402; // 1426

// Per process: zero in every process that loads the library.
HHOOK SavedHook = nullptr;
bool StartSeen = false;

// The receiver is looked up for every report: the main window may have come or gone since.
void report(UINT message) {
    PostMessageA(FindWindowA("TMainForm", nullptr), message, 0, 0);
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
    if (msg->message == PlayerMsgPlaying && !StartSeen) {
        report(WmPlayStarted);
        StartSeen = true;
    } else if (msg->message == PlayerMsgEnded && StartSeen) {
        report(WmPlayFinished);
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
