// The real player, the real tunhook and the layer together, in separate processes: a window of class
// "TMainForm" in this process hears of the player's start and end exactly as the program will.
#include "platform/Win32.h"

#include "tests/winplay3/PlayerFixtures.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using winplay3_test::TempDir;
using winplay3_test::WriteSilentMp3;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kPlayerClass = "Windows Layer III Player";
constexpr UINT WM_PLAYSTARTED = 1425;
constexpr UINT WM_PLAYFINISHED = 1426;
constexpr int kPlay = 40010, kStop = 40011, kPause = 40012;
constexpr UINT BM_CLICK = 0x00F5;
constexpr auto kBound = 15s;   // every wait for the player ends by then
constexpr auto kQuiet = 400ms; // how long "nothing more arrives" is watched

using InitHookProc = int (*)(HHOOK);

std::vector<UINT> g_reports; // what the test's main window received, in order

LRESULT CALLBACK MainFormProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_PLAYSTARTED || message == WM_PLAYFINISHED)
        g_reports.push_back(message);
    return 0;
}

// Handles this thread's queue until `done` holds or `bound` passes; returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, Clock::duration bound = kBound) {
    const auto end = Clock::now() + bound;
    const int fd = platform::QueueFd();
    for (;;) {
        platform::ProcessQueue();
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 10);
    }
}

void PumpFor(Clock::duration d) {
    PumpUntil([] { return false; }, d);
}

bool ReportsReach(size_t n) {
    return PumpUntil([n] { return g_reports.size() >= n; });
}

const std::vector<UINT> kStartFinish{WM_PLAYSTARTED, WM_PLAYFINISHED};

// Whether the process has ended: gone, or a zombie that its new parent has not reaped yet.
bool ProcessEnded(DWORD pid) {
    if (kill(pid_t(pid), 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}

class PlayerHook : public ::testing::Test {
protected:
    // One private desktop and settings folder for the whole program; the players inherit them.
    static void SetUpTestSuite() {
        root_ = new TempDir;
        const std::string run = root_->File("run");
        const std::string config = root_->File("config");
        mkdir(run.c_str(), 0700);
        mkdir(config.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TUNARIA_WINPLAY3_OUTPUT", "dummy", 1);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }

    void SetUp() override {
        g_reports.clear();
        mainForm_ = platform::CreateLayerWindow("TMainForm", "Tunaria", nullptr, 0, &MainFormProc);
        ASSERT_NE(mainForm_, nullptr) << "errno " << GetLastError();
    }

    void TearDown() override {
        unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
        if (hook_ != nullptr)
            UnhookWindowsHookEx(hook_);
        if (player_ != nullptr)
            ClosePlayer();
        if (hookLib_ != nullptr)
            FreeLibrary(hookLib_);
        DestroyWindow(mainForm_);
    }

    // Starts the player on `file` as the program does and waits until its window and five controls exist.
    void Launch(const std::string& file, double speed, int showState = SW_HIDE) {
        setenv("TUNARIA_WINPLAY3_SPEED", std::to_string(speed).c_str(), 1);
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteA(mainForm_, "open", WINPLAY3_PATH, file.c_str(), nullptr, showState));
        ASSERT_GT(result, 32) << "errno " << GetLastError();
        ASSERT_TRUE(PumpUntil([this] {
            player_ = FindWindowA(kPlayerClass, nullptr);
            if (player_ == nullptr)
                return false;
            for (int id = kPlay; id <= 40014; ++id)
                if (GetDlgItem(player_, id) == nullptr)
                    return false;
            return true;
        })) << "the player never became ready";
        GetWindowThreadProcessId(player_, &playerPid_);
    }

    // Loads tunhook and hooks the player's thread as the program does.
    void InstallHook() {
        hookLib_ = LoadLibraryA("tunhook.dll");
        ASSERT_NE(hookLib_, nullptr) << "tunhook not found beside the test";
        auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(hookLib_, "GetMsgProc"));
        auto init = reinterpret_cast<InitHookProc>(GetProcAddress(hookLib_, "_InitHook"));
        ASSERT_NE(proc, nullptr);
        ASSERT_NE(init, nullptr);
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, proc, hookLib_, GetWindowThreadProcessId(player_, nullptr));
        ASSERT_NE(hook_, nullptr) << "errno " << GetLastError();
        init(hook_);
    }

    LRESULT Command(int id) {
        return SendMessageA(player_, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(player_, id)));
    }

    void ClosePlayer() {
        SendMessageA(player_, WM_CLOSE, 0, 0);
        const HWND gone = player_;
        if (!PumpUntil([gone] { return !IsWindow(gone); }) && playerPid_ != 0)
            kill(pid_t(playerPid_), SIGKILL);
        player_ = nullptr;
    }

    static TempDir* root_;
    TempDir files_;
    HWND mainForm_ = nullptr;
    HWND player_ = nullptr;
    DWORD playerPid_ = 0;
    HMODULE hookLib_ = nullptr;
    HHOOK hook_ = nullptr;
};

TempDir* PlayerHook::root_ = nullptr;

} // namespace

TEST_F(PlayerHook, PlayerIsFoundWithItsControlsAndShowsOnlyWhenAsked) {
    const std::string file = files_.File("long.mp3");
    WriteSilentMp3(file, 60);
    for (int showState : {SW_HIDE, SW_SHOWNORMAL}) {
        SCOPED_TRACE(showState);
        Launch(file, 1.0, showState);
        EXPECT_EQ(FindWindowA(kPlayerClass, "WinPlay3"), player_);
        char title[32] = {};
        GetWindowTextA(player_, title, sizeof title);
        EXPECT_STREQ(title, "WinPlay3");
        std::vector<HWND> controls;
        for (int id = kPlay; id <= 40014; ++id) {
            const HWND c = GetDlgItem(player_, id);
            EXPECT_EQ(std::count(controls.begin(), controls.end(), c), 0) << id;
            controls.push_back(c);
        }
        EXPECT_EQ(GetDlgItem(player_, 40015), nullptr);

        const bool shown = showState != SW_HIDE;
        EXPECT_EQ(IsWindowVisible(player_) != FALSE, shown) << "started with the launcher's show state";
        EXPECT_EQ(IsWindowVisible(controls[0]) != FALSE, shown);
        ShowWindow(player_, SW_SHOWNORMAL);
        EXPECT_TRUE(IsWindowVisible(player_));
        EXPECT_TRUE(IsWindowVisible(controls[1]));
        ShowWindow(player_, SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(player_));
        ClosePlayer();
    }
}

TEST_F(PlayerHook, FilePlayedToItsEndReportsStartedThenFinished) {
    const std::string file = files_.File("six.mp3");
    WriteSilentMp3(file, 6.0);
    Launch(file, 2.0); // three seconds: the hook is in place well before the end
    InstallHook();
    ASSERT_TRUE(ReportsReach(2));
    PumpFor(kQuiet);
    EXPECT_EQ(g_reports, kStartFinish);
}

// Files that end before the hook can be in place (a short file at a high pace, a file that cannot be decoded)
// are reported when Play restarts them, each time.
TEST_F(PlayerHook, PlayRestartsAndEachEndIsReported) {
    const std::string cases[] = {
        files_.File("short.mp3"),
        files_.Write("notes.mp3", "not an MP3 file\n"),
        files_.File("missing.mp3"),
    };
    WriteSilentMp3(cases[0], 5.0);
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        g_reports.clear();
        Launch(file, 50.0);
        InstallHook();
        Command(kStop); // the first playback has ended by now: let its reports, if any, pass
        PumpFor(kQuiet);
        g_reports.clear();
        Command(kPlay);
        ASSERT_TRUE(ReportsReach(2));
        Command(kPlay);
        ASSERT_TRUE(ReportsReach(4));
        PumpFor(kQuiet);
        EXPECT_EQ(g_reports, (std::vector{WM_PLAYSTARTED, WM_PLAYFINISHED, WM_PLAYSTARTED, WM_PLAYFINISHED}));
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        FreeLibrary(hookLib_);
        hookLib_ = nullptr;
        ClosePlayer();
    }
}

TEST_F(PlayerHook, StopReportsFinishedHoweverItIsSent) {
    const std::string file = files_.File("long.mp3");
    WriteSilentMp3(file, 60);
    const struct {
        const char* how;
        std::function<void(HWND player)> stop;
    } cases[] = {
        {"sent to the window",
         [](HWND p) { SendMessageA(p, WM_COMMAND, kStop, LPARAM(GetDlgItem(p, kStop))); }},
        {"posted to the window", [](HWND p) { PostMessageA(p, WM_COMMAND, kStop, 0); }},
        {"click sent to the button", [](HWND p) { SendMessageA(GetDlgItem(p, kStop), BM_CLICK, 0, 0); }},
        {"command posted to the button",
         [](HWND p) { PostMessageA(GetDlgItem(p, kStop), WM_COMMAND, kStop, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        g_reports.clear();
        Launch(file, 1.0);
        InstallHook();
        ASSERT_TRUE(ReportsReach(1)) << "a playing player keeps saying so";
        c.stop(player_);
        ASSERT_TRUE(ReportsReach(2));
        PumpFor(kQuiet);
        EXPECT_EQ(g_reports, kStartFinish);
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        FreeLibrary(hookLib_);
        hookLib_ = nullptr;
        ClosePlayer();
    }
}

TEST_F(PlayerHook, PauseAndResumeReportNothing) {
    const std::string file = files_.File("long.mp3");
    WriteSilentMp3(file, 60);
    Launch(file, 1.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    Command(kPause);
    PumpFor(kQuiet);
    EXPECT_EQ(g_reports, std::vector{WM_PLAYSTARTED}) << "pausing";
    Command(kPause);
    PumpFor(kQuiet);
    EXPECT_EQ(g_reports, std::vector{WM_PLAYSTARTED}) << "resuming";
    Command(kPause);
    Command(kStop); // stopping a paused player ends its playback
    ASSERT_TRUE(ReportsReach(2));
    Command(kPlay);
    ASSERT_TRUE(ReportsReach(3));
    PumpFor(kQuiet);
    EXPECT_EQ(g_reports, (std::vector{WM_PLAYSTARTED, WM_PLAYFINISHED, WM_PLAYSTARTED}));
}

TEST_F(PlayerHook, RemovingTheHookStopsTheReports) {
    const std::string file = files_.File("long.mp3");
    WriteSilentMp3(file, 60);
    Launch(file, 1.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    EXPECT_TRUE(UnhookWindowsHookEx(hook_));
    hook_ = nullptr;
    Command(kStop);
    Command(kPlay);
    Command(kStop);
    PumpFor(kQuiet);
    EXPECT_EQ(g_reports, std::vector{WM_PLAYSTARTED});
}

TEST_F(PlayerHook, CloseEndsThePlayer) {
    const std::string file = files_.File("long.mp3");
    WriteSilentMp3(file, 60);
    Launch(file, 1.0);
    const HWND player = player_;
    const DWORD pid = playerPid_;
    SendMessageA(player, WM_CLOSE, 0, 0);
    EXPECT_TRUE(
        PumpUntil([&] { return FindWindowA(kPlayerClass, nullptr) == nullptr && !IsWindow(player); }));
    EXPECT_TRUE(PumpUntil([&] { return ProcessEnded(pid); })) << "the process ended";
    player_ = nullptr;
}

// A player closed while it plays or is paused reports one end first only with TUNARIA_WINPLAY3_END_ON_CLOSE
// set to 1, and ends either way; one with nothing playing reports nothing more and ends.
TEST_F(PlayerHook, CloseReportsAnEndOnlyWhenAsked) {
    const std::string file = files_.File("long.mp3");
    WriteSilentMp3(file, 60);
    enum class Before { Playing, Paused, Stopped };
    const std::vector<UINT> kStartOnly{WM_PLAYSTARTED};
    const struct {
        const char* setting; // null: unset
        Before before;
        std::vector<UINT> reports;
    } cases[] = {
        {"1", Before::Playing, kStartFinish},  {"1", Before::Paused, kStartFinish},
        {"1", Before::Stopped, kStartFinish},  {nullptr, Before::Playing, kStartOnly},
        {nullptr, Before::Paused, kStartOnly}, {"0", Before::Playing, kStartOnly},
        {"yes", Before::Playing, kStartOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting != nullptr ? c.setting : "(unset)") + " " +
                     std::to_string(int(c.before)));
        g_reports.clear();
        if (c.setting != nullptr)
            setenv("TUNARIA_WINPLAY3_END_ON_CLOSE", c.setting, 1);
        else
            unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
        Launch(file, 1.0);
        InstallHook();
        ASSERT_TRUE(ReportsReach(1));
        if (c.before == Before::Paused)
            Command(kPause);
        if (c.before == Before::Stopped) {
            Command(kStop);
            ASSERT_TRUE(ReportsReach(2));
        }
        const HWND player = player_;
        const DWORD pid = playerPid_;
        SendMessageA(player, WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return ProcessEnded(pid); })) << "the process ended";
        EXPECT_FALSE(IsWindow(player));
        player_ = nullptr;
        PumpFor(kQuiet);
        EXPECT_EQ(g_reports, c.reports);
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        FreeLibrary(hookLib_);
        hookLib_ = nullptr;
    }
}
