#include "player/PlayerChannel.h"

#include "mp3info/TextHelpers.h"
#include "platform/ProgramFiles.h"
#include "player/PlayerContract.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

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

// The channels listening on this thread; the hook has no other way to reach them.
thread_local std::vector<PlayerChannel*> Listening;

// Sees each message this thread takes from its queue before its window does, with its poster known.
LRESULT CALLBACK FindReports(int code, WPARAM remove, LPARAM lParam) {
    if (code == HC_ACTION && remove == PM_REMOVE) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        for (PlayerChannel* channel : std::vector<PlayerChannel*>(Listening))
            channel->TakeReport(message.message, message.wParam, platform::PostingProcess());
    }
    return CallNextHookEx(nullptr, code, remove, lParam);
}

} // namespace

PlayerChannel::PlayerChannel() {
    Listening.push_back(this);
    listener_ = SetWindowsHookExA(WH_GETMESSAGE, &FindReports, nullptr, GetCurrentThreadId());
}

PlayerChannel::~PlayerChannel() {
    if (listener_ != nullptr)
        UnhookWindowsHookEx(listener_);
    std::erase(Listening, this);
}

bool PlayerChannel::TakeReport(UINT message, WPARAM wParam, DWORD sender) {
    if (message != WM_PLAYSTARTED && message != WM_PLAYFINISHED && message != WM_PLAYADVANCED &&
        message != WM_PLAYNEXTFAILED)
        return false;
    PlayerEvents* events = Events();
    if (events == nullptr || sender == 0 || sender != process_)
        return false;
    const uint32_t token = uint32_t(wParam);
    if (loadToken_ != 0) {
        // The file loaded is heard, or cannot be played (its end report follows); anything before is
        // the file before it.
        if ((message != WM_PLAYADVANCED && message != WM_PLAYNEXTFAILED) || token != loadToken_)
            return false;
        loadToken_ = 0;
        if (message == WM_PLAYNEXTFAILED)
            return false;
        events->PlayStarted();
        return true;
    }
    if (message == WM_PLAYSTARTED) {
        events->PlayStarted();
        return true;
    }
    if (message == WM_PLAYFINISHED) {
        events->PlayFinished();
        return true;
    }
    if (token == 0 || token != heldToken_)
        return false;
    heldToken_ = 0;
    if (message == WM_PLAYADVANCED)
        events->PlayAdvanced(token);
    else
        events->NextFailed(token);
    return true;
}

std::string HookStatusText(HookStatus status) {
    switch (status) {
    case HookStatus::NoLibrary:
        return "tunhook.dll could not be loaded: the end of a track will not be noticed.";
    case HookStatus::NoExports:
        return "tunhook lacks GetMsgProc or _InitHook: the end of a track will not be noticed.";
    default:
        return {};
    }
}

std::string PlayerChannel::NotStartedText() const {
    return "WinPlay3 did not start (" + Executable() +
           ").\nCheck its location in the options; Tunaria goes on without it.";
}

std::string PlayerChannel::Executable() const {
    if (!location_.empty())
        return location_;
    return platform::FindProgramFile("winplay3", platform::ProgramFileKind::Helper);
}

// The gain travels in the environment, so the instance's first sound is already at it. A full gain
// is passed too, so a value in the program's own environment never reaches the player.
void PlayerChannel::Launch(const std::string& parameter) {
    const std::string program = Executable();
    platform::ShellExecuteWithEnvironment(nullptr, "open", program.c_str(),
                                          parameter.empty() ? nullptr : parameter.c_str(), nullptr, SW_HIDE,
                                          {{WinPlayStartGainVariable, std::to_string(gain_)}});
}

bool PlayerChannel::WaitForPlayer(bool withTitle, int timeoutMs, HWND skip,
                                  const std::string& launchParameter, bool relaunch) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (int64_t launched = NowMs();;) {
        window_ = FindWindowA(WinPlayClass, withTitle ? WinPlayTitle : nullptr);
        bool ready = window_ != nullptr && window_ != skip;
        for (size_t i = 0; i < controls_.size(); ++i) {
            controls_[i] = ready ? GetDlgItem(window_, WinPlayItemIds[i]) : nullptr;
            ready = ready && controls_[i] != nullptr;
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
    window_ = nullptr;
    controls_.fill(nullptr);
    process_ = 0;
    canHandOver_ = canSeek_ = canLoad_ = false;
    return false;
}

void PlayerChannel::NoteInstance() {
    process_ = 0;
    GetWindowThreadProcessId(window_, &process_);
    // The abilities' controls come before the five, so a ready player shows all it offers.
    canHandOver_ = GetDlgItem(window_, WinPlayNextItemId) != nullptr;
    canSeek_ = GetDlgItem(window_, WinPlaySeekItemId) != nullptr;
    canSetGain_ = GetDlgItem(window_, WinPlayGainItemId) != nullptr;
    canLoad_ = GetDlgItem(window_, WinPlayLoadItemId) != nullptr;
    startToken_ = loadToken_ = 0;
}

bool PlayerChannel::FindAtStartup() {
    if (!std::exchange(begun_, false) && FindWindowA(WinPlayClass, WinPlayTitle) == nullptr)
        Launch({});
    if (!WaitForPlayer(true, StartTimeoutMs, nullptr, {}, false))
        return false;
    ShowWindow(window_, SW_HIDE);
    Send(PlayerCommand::Stop);
    return true;
}

void PlayerChannel::BeginConnect(const std::string& location) {
    location_ = location;
    begun_ = FindWindowA(WinPlayClass, WinPlayTitle) == nullptr;
    if (begun_)
        Launch({});
}

// Without the hook the player's start and end go unseen; the user is told why. The hook library is
// loaded even without a player: each instance started later is hooked with it.
std::vector<std::string> PlayerChannel::Connect(const std::string& location) {
    begun_ = begun_ && location == location_; // another location: a search of its own
    location_ = location;
    canSetGain_ = false; // until an instance of this program shows it
    std::vector<std::string> problems;
    if (!FindAtStartup())
        problems.push_back(NotStartedText());
    if (std::string hook = HookStatusText(LoadHook("tunhook.dll")); !hook.empty())
        problems.push_back(std::move(hook));
    return problems;
}

HookStatus PlayerChannel::LoadHook(const char* library) {
    hookLibrary_ = LoadLibraryA(library);
    if (hookLibrary_ == nullptr)
        return HookStatus::NoLibrary;
    return InstallHook();
}

HookStatus PlayerChannel::InstallHook() {
    hook_ = nullptr;
    if (hookLibrary_ == nullptr || window_ == nullptr)
        return HookStatus::NotHooked;
    const auto getMsgProc =
        reinterpret_cast<GetMsgProcFn>(reinterpret_cast<void*>(GetProcAddress(hookLibrary_, "GetMsgProc")));
    const auto initHook =
        reinterpret_cast<InitHookFn>(reinterpret_cast<void*>(GetProcAddress(hookLibrary_, "_InitHook")));
    if (getMsgProc == nullptr || initHook == nullptr)
        return HookStatus::NoExports;
    const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, getMsgProc, hookLibrary_, thread);
    if (hook_ == nullptr)
        return HookStatus::NotHooked;
    initHook(hook_);
    return HookStatus::Installed;
}

bool PlayerChannel::ToggleVisible() {
    if (window_ == nullptr)
        return false;
    if (!IsWindowVisible(window_)) {
        ShowWindow(window_, SW_SHOWNORMAL);
        return true;
    }
    ShowWindow(window_, SW_HIDE);
    return false;
}

// The running instance when it takes another file; else a fresh instance: the closed one goes first
// (its end report, if any, comes from a process that is no longer the current one), then the new one
// is started and waited for.
bool PlayerChannel::StartFile(const std::string& path) {
    // Always a full path: a relative name that begins with "-" must never read as an option.
    std::error_code error;
    std::string file = std::filesystem::absolute(path, error).string();
    if (error)
        file = path;
    if (canLoad_ && InstanceAlive() && Load(file))
        return true;
    char shortPath[HelperBufferSize];
    const DWORD length = GetShortPathNameA(file.c_str(), shortPath, sizeof shortPath);
    if (length > 0 && length < sizeof shortPath)
        file = shortPath;

    lastForeground_ = GetForegroundWindow();
    const HWND closing = window_;
    if (closing != nullptr)
        ClosePlayer(closing);
    if (hook_ != nullptr)
        UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    window_ = nullptr;
    controls_.fill(nullptr);
    process_ = 0;
    heldToken_ = startToken_ = loadToken_ = 0;
    canHandOver_ = canSeek_ = canLoad_ = false;
    // A player started twice while the first was slow to come up may still run: one instance only.
    for (int i = 0; i < 4; ++i) {
        const HWND stray = FindWindowA(WinPlayClass, nullptr);
        if (stray == nullptr || stray == closing)
            break;
        ClosePlayer(stray);
    }

    Launch(file);
    if (!WaitForPlayer(false, StartTimeoutMs, closing, file, true))
        return false;
    if (lastForeground_ != nullptr)
        SetForegroundWindow(lastForeground_);
    InstallHook();
    return true;
}

void PlayerChannel::Send(PlayerCommand command) {
    const int id = command == PlayerCommand::Restart ? WINPLAY_CMD_PLAY
                   : command == PlayerCommand::Stop  ? WINPLAY_CMD_STOP
                                                     : WINPLAY_CMD_PAUSE;
    const int index = id - WinPlayItemIds[0];
    if (window_ == nullptr || index < 0 || index >= int(controls_.size()))
        return;
    SendMessageA(window_, WM_COMMAND, WPARAM(id), reinterpret_cast<LPARAM>(controls_[size_t(index)]));
}

// The gain travels with the file, so its first sound is at the gain a new instance would start at.
bool PlayerChannel::Load(const std::string& file) {
    // Tokens from 2^31 on: the sequencer's hand-overs count up from 1 and never get there.
    lastLoad_ = lastLoad_ + 1 < 0x80000000u ? lastLoad_ + 1 : 1;
    const uint32_t token = 0x80000000u | lastLoad_;
    const uint32_t gain = uint32_t(gain_);
    std::string bytes(WinPlayLoadPathOffset, '\0');
    std::memcpy(bytes.data() + WinPlayLoadTokenOffset, &token, sizeof token);
    std::memcpy(bytes.data() + WinPlayLoadGainOffset, &gain, sizeof gain);
    bytes += file;
    COPYDATASTRUCT data{};
    data.dwData = WINPLAY_COPY_LOAD;
    data.cbData = DWORD(bytes.size());
    data.lpData = bytes.data();
    if (SendMessageA(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(ReportWindow),
                     reinterpret_cast<LPARAM>(&data)) != WinPlayLoadTaken)
        return false;
    loadToken_ = startToken_ = token;
    heldToken_ = 0; // the load withdrew it
    return true;
}

bool PlayerChannel::HandOver(uint32_t token, uint32_t after, const std::string& path) {
    if (!canHandOver_ || window_ == nullptr || token == 0)
        return false;
    if (after == 0)
        after = startToken_;
    std::string bytes(WinPlayNextPathOffset, '\0');
    std::memcpy(bytes.data() + WinPlayNextTokenOffset, &token, sizeof token);
    std::memcpy(bytes.data() + WinPlayNextAfterOffset, &after, sizeof after);
    bytes += path;
    COPYDATASTRUCT data{};
    data.dwData = WINPLAY_COPY_NEXT;
    data.cbData = DWORD(bytes.size());
    data.lpData = bytes.data();
    if (SendMessageA(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(ReportWindow),
                     reinterpret_cast<LPARAM>(&data)) != WinPlayNextTaken)
        return false; // what it held stays: it may have gone on to it
    heldToken_ = path.empty() ? 0 : token;
    return true;
}

bool PlayerChannel::Seek(int64_t ms) {
    if (!canSeek_ || window_ == nullptr)
        return false;
    return SendMessageA(window_, WINPLAY_MSG_SEEK, WPARAM(std::max<int64_t>(0, ms)), 0) == 1;
}

void PlayerChannel::SetStartGain(int gain) {
    gain_ = std::clamp(gain, 0, FullGain);
}

void PlayerChannel::SetGain(int gain) {
    gain_ = std::clamp(gain, 0, FullGain);
    if (canSetGain_ && window_ != nullptr)
        SendMessageA(window_, WINPLAY_MSG_SETGAIN, WPARAM(gain_), 0);
}

int64_t PlayerChannel::PositionMs() {
    if (!canSeek_ || window_ == nullptr)
        return -1;
    return int64_t(SendMessageA(window_, WINPLAY_MSG_POSITION, 0, 0));
}

// The hook comes off, tunhook is unloaded, and the player is shown again behind other windows, or
// closed when the user asked for that.
void PlayerChannel::Disconnect(bool close) {
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    if (HMODULE library = GetModuleHandleA("tunhook.dll"); library != nullptr)
        FreeLibrary(library);
    hookLibrary_ = nullptr;
    if (window_ == nullptr)
        return;
    SetWindowPos(window_, HWND_BOTTOM, 200, 200, 0, 0, SWP_NOSIZE);
    if (close)
        SendMessageA(window_, WM_CLOSE, 0, 0);
    ShowWindow(window_, SW_SHOW);
}

bool PlayerChannel::InstanceAlive() {
    return window_ != nullptr && IsWindow(window_) != FALSE;
}

uint32_t PlayerChannel::InstanceProcess() const {
    return process_;
}
