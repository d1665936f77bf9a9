#include "player/PlayerChannel.h"

#include "mp3info/TextHelpers.h"
#include "platform/ProgramFiles.h"
#include "player/PlayerContract.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A ready player is looked for every few milliseconds, so a track change waits little longer than the
// player needs to come up; one that has not come up after 6 s (sixty looks at a pace of 100 ms) is
// started again.
constexpr int PollIntervalMs = 5;
constexpr int RelaunchAfterMs = 6000;
constexpr int CloseWaitMs = 400; // how long a closed instance may take to go

// tunhook's two exports as the program calls them.
using GetMsgProcFn = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);
using InitHookFn = int(CALLBACK*)(HHOOK);

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool WaitGone(HWND window, int timeoutMs) {
    for (const int64_t until = NowMs() + timeoutMs; IsWindow(window) && NowMs() < until;)
        Sleep(2);
    return IsWindow(window) == FALSE;
}

// Asks a player to close (posted, so a hung one cannot hold us) and gives it CloseWaitMs to go; one that
// does not is ended, so it can neither play on nor hide the next instance's window.
void ClosePlayer(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitGone(window, CloseWaitMs) || process == 0)
        return;
    kill(pid_t(process), SIGKILL);
    WaitGone(window, CloseWaitMs);
}

} // namespace

std::string PlayerDidNotStartText(const std::string& executable) {
    return "WinPlay3 did not start (" + executable +
           ").\nCheck its location in the options; Tunaria goes on without it.";
}

std::string PlayerChannel::Executable() const {
    if (!WinPlayPath.empty())
        return WinPlayPath;
    return platform::FindProgramFile("winplay3", platform::ProgramFileKind::Helper);
}

void PlayerChannel::Launch(const std::string& parameter) {
    const std::string program = Executable();
    ShellExecuteA(nullptr, "open", program.c_str(), parameter.empty() ? nullptr : parameter.c_str(), nullptr,
                  SW_HIDE);
}

bool PlayerChannel::WaitForPlayer(bool withTitle, int timeoutMs, HWND skip,
                                  const std::string& launchParameter, bool relaunch) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (int64_t launched = NowMs();;) {
        hWinPlay = FindWindowA(WinPlayClass, withTitle ? WinPlayTitle : nullptr);
        bool ready = hWinPlay != nullptr && hWinPlay != skip;
        for (size_t i = 0; i < hWinPlayItems.size(); ++i) {
            hWinPlayItems[i] = ready ? GetDlgItem(hWinPlay, WinPlayItemIds[i]) : nullptr;
            ready = ready && hWinPlayItems[i] != nullptr;
        }
        if (ready) {
            NoteInstance();
            return true;
        }
        if (NowMs() >= deadline)
            break;
        if (relaunch && NowMs() - launched >= RelaunchAfterMs) {
            Launch(launchParameter);
            launched = NowMs();
        }
        Sleep(PollIntervalMs);
    }
    hWinPlay = nullptr;
    hWinPlayItems.fill(nullptr);
    process_ = 0;
    return false;
}

void PlayerChannel::NoteInstance() {
    process_ = 0;
    GetWindowThreadProcessId(hWinPlay, &process_);
}

bool PlayerChannel::LaunchAtStartup() {
    if (FindWindowA(WinPlayClass, WinPlayTitle) != nullptr)
        return false;
    Launch({});
    return true;
}

bool PlayerChannel::FindAtStartup(bool launched) {
    if (!launched)
        LaunchAtStartup();
    if (!WaitForPlayer(true, StartTimeoutMs, nullptr, {}, false))
        return false;
    ShowWindow(hWinPlay, SW_HIDE);
    SendCommand(WINPLAY_CMD_STOP);
    return true;
}

HookStatus PlayerChannel::LoadHook() {
    hHookLib = LoadLibraryA("tunhook.dll");
    if (hHookLib == nullptr)
        return HookStatus::NoLibrary;
    return InstallPlayerHook();
}

HookStatus PlayerChannel::InstallPlayerHook() {
    hHook = nullptr;
    if (hHookLib == nullptr || hWinPlay == nullptr)
        return HookStatus::NotHooked;
    const auto getMsgProc =
        reinterpret_cast<GetMsgProcFn>(reinterpret_cast<void*>(GetProcAddress(hHookLib, "GetMsgProc")));
    const auto initHook =
        reinterpret_cast<InitHookFn>(reinterpret_cast<void*>(GetProcAddress(hHookLib, "_InitHook")));
    if (getMsgProc == nullptr || initHook == nullptr)
        return HookStatus::NoExports;
    const DWORD thread = GetWindowThreadProcessId(hWinPlay, nullptr);
    hHook = SetWindowsHookExA(WH_GETMESSAGE, getMsgProc, hHookLib, thread);
    if (hHook == nullptr)
        return HookStatus::NotHooked;
    initHook(hHook);
    return HookStatus::Installed;
}

bool PlayerChannel::ToggleVisible() {
    if (hWinPlay == nullptr)
        return false;
    if (!IsWindowVisible(hWinPlay)) {
        ShowWindow(hWinPlay, SW_SHOWNORMAL);
        return true;
    }
    ShowWindow(hWinPlay, SW_HIDE);
    return false;
}

// A fresh instance for every track: the closed one goes first (its end report, if any, comes from a
// process that is no longer the current one), then the new one is started and waited for.
bool PlayerChannel::StartFile(const std::string& path) {
    hLastForeground = GetForegroundWindow();
    const HWND closing = hWinPlay;
    if (closing != nullptr)
        ClosePlayer(closing);
    if (hHook != nullptr)
        UnhookWindowsHookEx(hHook);
    hHook = nullptr;
    hWinPlay = nullptr;
    hWinPlayItems.fill(nullptr);
    process_ = 0;
    // A player started twice while the first was slow to come up may still run: one instance only.
    for (int i = 0; i < 4; ++i) {
        const HWND stray = FindWindowA(WinPlayClass, nullptr);
        if (stray == nullptr || stray == closing)
            break;
        ClosePlayer(stray);
    }

    // Always a full path: a relative name that begins with "-" must never read as an option.
    std::error_code error;
    std::string file = std::filesystem::absolute(path, error).string();
    if (error)
        file = path;
    char shortPath[HelperBufferSize];
    const DWORD length = GetShortPathNameA(file.c_str(), shortPath, sizeof shortPath);
    if (length > 0 && length < sizeof shortPath)
        file = shortPath;

    Launch(file);
    if (!WaitForPlayer(false, StartTimeoutMs, closing, file, true))
        return false;
    if (hLastForeground != nullptr)
        SetForegroundWindow(hLastForeground);
    InstallPlayerHook();
    return true;
}

void PlayerChannel::SendCommand(int command) {
    const int index = command - WinPlayItemIds[0];
    if (hWinPlay == nullptr || index < 0 || index >= int(hWinPlayItems.size()))
        return;
    SendMessageA(hWinPlay, WM_COMMAND, WPARAM(command),
                 reinterpret_cast<LPARAM>(hWinPlayItems[size_t(index)]));
}

bool PlayerChannel::InstanceAlive() {
    return hWinPlay != nullptr && IsWindow(hWinPlay) != FALSE;
}

uint32_t PlayerChannel::InstanceProcess() const {
    return process_;
}
