// A second process on the test desktop: one window with one child, driven by the messages of PeerProtocol.h.
// With --install-hook <thread> <library> <export> it installs that hook and ends.
#include "platform/Hooks.h"
#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "platform/System.h"
#include "tests/support/PeerProtocol.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Serves as the far end for tests between processes: its window procedure carries out orders that
// arrive as PEER_ messages. Outcomes go back as the message's result or as a PEER_SAW post to the
// window named on the command line. main stores that window before creating its own two, since the
// shared procedure reports to it, then announces both with PEER_READY and pumps messages until
// WM_CLOSE ends the loop. The other mode installs one hook and exits with a code.
HWND reportTo = nullptr;

// The message number travels as wParam and its own wParam as lParam; the original lParam is not
// passed on.
void report(UINT message, WPARAM wParam) {
    PostMessageA(reportTo, PEER_SAW, message, static_cast<LPARAM>(wParam));
}

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PEER_ECHO:
        return static_cast<LRESULT>(wParam) + lParam;
    case PEER_HANG:
        // The message is never answered, so the sender has to rely on its own time limit. pause()
        // sleeps between signals instead of using the processor.
        for (;;) {
            pause();
        }
    case PEER_POSTSELF:
        return PostMessageA(hwnd, static_cast<UINT>(wParam), 0, lParam);
    case PEER_MARKER:
        report(PEER_MARKER, wParam);
        return 0;
    case PEER_SHOWOTHER:
        return ShowWindow(reinterpret_cast<HWND>(wParam), static_cast<int>(lParam));
    case PEER_SENDBACK:
        // One is added so that an answer of 0 comes back as 1.
        return SendMessageA(reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam), 0, 0) + 1;
    case PEER_POSTTO:
        return PostMessageA(reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam), 0, 0);
    case PEER_UNHOOK:
        return UnhookWindowsHookEx(reinterpret_cast<HHOOK>(wParam)) ? 0
                                                                    : static_cast<LRESULT>(GetLastError());
    case PEER_DESTROY:
        return DestroyWindow(hwnd);
    case WM_COPYDATA: {
        // The data is digested before returning, because the receiver may use it only while the
        // message is being handled.
        const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        return PeerCopyDigest(copied->dwData, copied->lpData, copied->cbData);
    }
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        if (message >= PeerReportedFirst && message <= PeerReportedLast) {
            report(message, wParam);
        }
        return 0;
    }
}

// Returns 0 when the hook is set, 1 when setting it fails and 2 when the export is not found; main
// passes this on as the exit code.
int installHook(const char* thread, const char* library, const char* symbol) {
    HMODULE module = LoadLibraryA(library);
    auto hookProc = reinterpret_cast<HOOKPROC>(GetProcAddress(module, symbol));
    if (hookProc == nullptr) {
        return 2;
    }
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, hookProc, module, static_cast<DWORD>(std::atol(thread)));
    return hook != nullptr ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--install-hook") == 0) {
        return installHook(argv[2], argv[3], argv[4]);
    }
    if (argc != 4) {
        return 2;
    }
    // The window handle is passed as hexadecimal text.
    reportTo = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[3], nullptr, 16)));
    HWND window = platform::CreateLayerWindow(argv[1], argv[2], nullptr, 0, &proc);
    HWND child = platform::CreateLayerWindow("PeerButton", "Stop", window, PeerChildId, &proc, nullptr, true);
    if (window == nullptr || child == nullptr) {
        return 1;
    }
    platform::SetVolumeListener(
        [](DWORD volume, void*) {
            PostMessageA(reportTo, PEER_SAW, PEER_VOLUME, static_cast<LPARAM>(volume));
        },
        nullptr);
    // Posted last, when both windows and the volume listener exist, so the receiver can give
    // orders at once.
    PostMessageA(reportTo, PEER_READY, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(child));
    MSG msg;
    // Zero means WM_QUIT and a negative value an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    return 0;
}
