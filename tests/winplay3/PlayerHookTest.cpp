// The real player, the real tunhook and the layer together, in separate processes: a window of class
// "TMainForm" in this process hears of the player's start and end exactly as the program will.
#include "platform/Win32.h"
#include "player/PlayerContract.h"

#include "tests/support/Mp3Fixture.h"
#include "tests/support/PeerProtocol.h"
#include "tests/support/StandInPlayer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr UINT BM_CLICK = 0x00F5;
constexpr auto Bound = 15s; // every wait for the player ends by then
// Posted to the player after everything a test waits to have passed its queue; the test hook there
// reports it back once it has come through, as it reports every message (tests/platform/TestHook.cpp).
constexpr UINT WM_FENCE = WM_USER + 900;

using InitHookProc = int (*)(HHOOK);

// Handles this thread's queue until `done` holds or `bound` passes; returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, Clock::duration bound = Bound) {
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

const std::vector<UINT> StartFinish{WM_PLAYSTARTED, WM_PLAYFINISHED};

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
    static void SetUpTestSuite() { desktop_ = new PlayerDesktop; }
    static void TearDownTestSuite() {
        delete desktop_;
        desktop_ = nullptr;
    }

    void SetUp() override {
        mainForm_ = platform::CreateLayerWindow(MainFormClass, "Tunaria", nullptr, 0, &Proc, this);
        ASSERT_NE(mainForm_, nullptr) << "errno " << GetLastError();
        witness_ = platform::CreateLayerWindow("HookWitness", "", nullptr, 0, &Proc, this);
        ASSERT_NE(witness_, nullptr) << "errno " << GetLastError();
    }

    void TearDown() override {
        unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
        RemoveHooks();
        if (player_ != nullptr)
            ClosePlayer();
        if (witnessLib_ != nullptr)
            FreeLibrary(witnessLib_);
        DestroyWindow(witness_);
        DestroyWindow(mainForm_);
    }

    // The main window keeps tunhook's reports and the player's own, with their tokens and posters; the
    // witness counts the fences that came through.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
        auto* self = static_cast<PlayerHook*>(platform::WindowUserData(hwnd));
        if (self != nullptr && (message == WM_PLAYSTARTED || message == WM_PLAYFINISHED ||
                                message == WM_PLAYADVANCED || message == WM_PLAYNEXTFAILED)) {
            self->Reports.push_back(message);
            self->Tokens.push_back(uint32_t(wParam));
            self->Posters.push_back(platform::PostingProcess());
        }
        if (self != nullptr && message == PEER_WITNESS && wParam == WM_FENCE)
            ++self->fencesSeen_;
        return 0;
    }

    bool ReportsReach(size_t n) {
        return PumpUntil([this, n] { return Reports.size() >= n; });
    }

    // Waits until everything the player had taken on before now has passed its hooks: whatever tunhook
    // reported of it has arrived and nothing more is on its way.
    bool Settle() {
        if (!PostMessageA(player_, WM_FENCE, 0, 0))
            return false;
        const int sent = ++fencesSent_;
        return PumpUntil([this, sent] { return fencesSeen_ >= sent; });
    }

    // Starts the player on `file` as the program does and waits until its window and five controls exist.
    void Launch(const std::string& file, double speed, int showState = SW_HIDE,
                const std::vector<platform::EnvironmentVariable>& environment = {}) {
        setenv("TUNARIA_WINPLAY3_SPEED", std::to_string(speed).c_str(), 1);
        const auto result = reinterpret_cast<INT_PTR>(platform::ShellExecuteWithEnvironment(
            mainForm_, "open", WINPLAY3_PATH, file.c_str(), nullptr, showState, environment));
        ASSERT_GT(result, 32) << "errno " << GetLastError();
        ASSERT_TRUE(PumpUntil([this] { return (player_ = ReadyPlayer()) != nullptr; }))
            << "the player never became ready";
        GetWindowThreadProcessId(player_, &playerPid_);
    }

    // Loads tunhook and hooks the player's thread as the program does, and the test hook that reports
    // the fences.
    void InstallHook() {
        hookLib_ = LoadLibraryA("tunhook.dll");
        ASSERT_NE(hookLib_, nullptr) << "tunhook not found beside the test";
        auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(hookLib_, "GetMsgProc"));
        auto init = reinterpret_cast<InitHookProc>(GetProcAddress(hookLib_, "_InitHook"));
        ASSERT_NE(proc, nullptr);
        ASSERT_NE(init, nullptr);
        const DWORD thread = GetWindowThreadProcessId(player_, nullptr);
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, proc, hookLib_, thread);
        ASSERT_NE(hook_, nullptr) << "errno " << GetLastError();
        init(hook_);

        if (witnessLib_ == nullptr)
            witnessLib_ = LoadLibraryA("platform_test_hook.dll");
        ASSERT_NE(witnessLib_, nullptr) << "platform_test_hook not found beside the test";
        auto witness = reinterpret_cast<HOOKPROC>(GetProcAddress(witnessLib_, "WitnessHook"));
        ASSERT_NE(witness, nullptr);
        witnessHook_ = SetWindowsHookExA(WH_GETMESSAGE, witness, witnessLib_, thread);
        ASSERT_NE(witnessHook_, nullptr) << "errno " << GetLastError();
    }

    // Takes both hooks out of the player's thread.
    void RemoveHooks() {
        for (HHOOK* hook : {&hook_, &witnessHook_}) {
            if (*hook != nullptr)
                UnhookWindowsHookEx(*hook);
            *hook = nullptr;
        }
        if (hookLib_ != nullptr)
            FreeLibrary(hookLib_);
        hookLib_ = nullptr;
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

    // Hands the player its next file as the program does; an empty path withdraws it.
    LRESULT HandOver(uint32_t token, uint32_t after, const std::string& path) {
        std::string bytes(WinPlayNextPathOffset, '\0');
        std::memcpy(bytes.data() + WinPlayNextTokenOffset, &token, sizeof token);
        std::memcpy(bytes.data() + WinPlayNextAfterOffset, &after, sizeof after);
        bytes += path;
        COPYDATASTRUCT data{WINPLAY_COPY_NEXT, DWORD(bytes.size()), bytes.data()};
        return SendMessageA(player_, WM_COPYDATA, WPARAM(mainForm_), LPARAM(&data));
    }

    std::vector<UINT> Reports;    // what the main window received, in order
    std::vector<uint32_t> Tokens; // the wParam of each
    std::vector<DWORD> Posters;   // the process that posted each
    ScratchFolder files_;
    HWND mainForm_ = nullptr;
    HWND witness_ = nullptr;
    HWND player_ = nullptr;
    DWORD playerPid_ = 0;
    HMODULE hookLib_ = nullptr;
    HHOOK hook_ = nullptr;
    HMODULE witnessLib_ = nullptr;
    HHOOK witnessHook_ = nullptr;
    int fencesSent_ = 0;
    int fencesSeen_ = 0;

    static PlayerDesktop* desktop_;
};

PlayerDesktop* PlayerHook::desktop_ = nullptr;

} // namespace

TEST_F(PlayerHook, PlayerIsFoundWithItsControlsAndShowsOnlyWhenAsked) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    for (int showState : {SW_HIDE, SW_SHOWNORMAL}) {
        SCOPED_TRACE(showState);
        Launch(file, 1.0, showState);
        EXPECT_EQ(FindWindowA(WinPlayClass, "WinPlay3"), player_);
        char title[32] = {};
        GetWindowTextA(player_, title, sizeof title);
        EXPECT_STREQ(title, "WinPlay3");
        std::vector<HWND> controls;
        for (int id : WinPlayItemIds) {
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
    const std::string file = WriteSilentMp3(files_.File("six.mp3"), FramesFor(6.0));
    Launch(file, 2.0); // three seconds: the hook is in place well before the end
    InstallHook();
    ASSERT_TRUE(ReportsReach(2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, StartFinish);
}

// Files that end before the hook can be in place (a short file at a high pace, a file that cannot be decoded)
// are reported when Play restarts them, each time.
TEST_F(PlayerHook, PlayRestartsAndEachEndIsReported) {
    const std::string cases[] = {
        files_.File("short.mp3"),
        files_.Write("notes.mp3", "not an MP3 file\n"),
        files_.File("missing.mp3"),
    };
    WriteSilentMp3(cases[0], FramesFor(5.0));
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        Reports.clear();
        Launch(file, 50.0);
        InstallHook();
        Command(WINPLAY_CMD_STOP); // the first playback has ended by now: let its reports, if any, pass
        ASSERT_TRUE(Settle());
        Reports.clear();
        Command(WINPLAY_CMD_PLAY);
        ASSERT_TRUE(ReportsReach(2));
        Command(WINPLAY_CMD_PLAY);
        ASSERT_TRUE(ReportsReach(4));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Reports, (std::vector{WM_PLAYSTARTED, WM_PLAYFINISHED, WM_PLAYSTARTED, WM_PLAYFINISHED}));
        RemoveHooks();
        ClosePlayer();
    }
}

TEST_F(PlayerHook, StopReportsFinishedHoweverItIsSent) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    const struct {
        const char* How;
        std::function<void(HWND player)> Stop;
    } cases[] = {
        {"sent to the window",
         [](HWND p) {
             SendMessageA(p, WM_COMMAND, WINPLAY_CMD_STOP, LPARAM(GetDlgItem(p, WINPLAY_CMD_STOP)));
         }},
        {"posted to the window", [](HWND p) { PostMessageA(p, WM_COMMAND, WINPLAY_CMD_STOP, 0); }},
        {"click sent to the button",
         [](HWND p) { SendMessageA(GetDlgItem(p, WINPLAY_CMD_STOP), BM_CLICK, 0, 0); }},
        {"command posted to the button",
         [](HWND p) { PostMessageA(GetDlgItem(p, WINPLAY_CMD_STOP), WM_COMMAND, WINPLAY_CMD_STOP, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        Reports.clear();
        Launch(file, 1.0);
        InstallHook();
        ASSERT_TRUE(ReportsReach(1)) << "a playing player keeps saying so";
        c.Stop(player_);
        ASSERT_TRUE(ReportsReach(2));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Reports, StartFinish);
        RemoveHooks();
        ClosePlayer();
    }
}

TEST_F(PlayerHook, PauseAndResumeReportNothing) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    Launch(file, 1.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    Command(WINPLAY_CMD_PAUSE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, std::vector{WM_PLAYSTARTED}) << "pausing";
    Command(WINPLAY_CMD_PAUSE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, std::vector{WM_PLAYSTARTED}) << "resuming";
    Command(WINPLAY_CMD_PAUSE);
    Command(WINPLAY_CMD_STOP); // stopping a paused player ends its playback
    ASSERT_TRUE(ReportsReach(2));
    Command(WINPLAY_CMD_PLAY);
    ASSERT_TRUE(ReportsReach(3));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, (std::vector{WM_PLAYSTARTED, WM_PLAYFINISHED, WM_PLAYSTARTED}));
}

TEST_F(PlayerHook, RemovingTheHookStopsTheReports) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    Launch(file, 1.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    EXPECT_TRUE(UnhookWindowsHookEx(hook_));
    hook_ = nullptr;
    Command(WINPLAY_CMD_STOP);
    Command(WINPLAY_CMD_PLAY);
    Command(WINPLAY_CMD_STOP);
    ASSERT_TRUE(Settle()); // the test hook is still in place
    EXPECT_EQ(Reports, std::vector{WM_PLAYSTARTED});
}

TEST_F(PlayerHook, CloseEndsThePlayer) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    Launch(file, 1.0);
    const HWND player = player_;
    const DWORD pid = playerPid_;
    SendMessageA(player, WM_CLOSE, 0, 0);
    EXPECT_TRUE(
        PumpUntil([&] { return FindWindowA(WinPlayClass, nullptr) == nullptr && !IsWindow(player); }));
    EXPECT_TRUE(PumpUntil([&] { return ProcessEnded(pid); })) << "the process ended";
    player_ = nullptr;
}

// A player closed while it plays or is paused reports one end first only with TUNARIA_WINPLAY3_END_ON_CLOSE
// set to 1, and ends either way; one with nothing playing reports nothing more and ends.
TEST_F(PlayerHook, CloseReportsAnEndOnlyWhenAsked) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    enum class Stage { Playing, Paused, Stopped };
    const std::vector<UINT> StartOnly{WM_PLAYSTARTED};
    const struct {
        const char* Setting; // null: unset
        Stage Before;
        std::vector<UINT> Reports;
    } cases[] = {
        {"1", Stage::Playing, StartFinish},  {"1", Stage::Paused, StartFinish},
        {"1", Stage::Stopped, StartFinish},  {nullptr, Stage::Playing, StartOnly},
        {nullptr, Stage::Paused, StartOnly}, {"0", Stage::Playing, StartOnly},
        {"yes", Stage::Playing, StartOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Setting != nullptr ? c.Setting : "(unset)") + " " +
                     std::to_string(int(c.Before)));
        Reports.clear();
        if (c.Setting != nullptr)
            setenv("TUNARIA_WINPLAY3_END_ON_CLOSE", c.Setting, 1);
        else
            unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
        Launch(file, 1.0);
        InstallHook();
        ASSERT_TRUE(ReportsReach(1));
        if (c.Before == Stage::Paused)
            Command(WINPLAY_CMD_PAUSE);
        if (c.Before == Stage::Stopped) {
            Command(WINPLAY_CMD_STOP);
            ASSERT_TRUE(ReportsReach(2));
        }
        const HWND player = player_;
        const DWORD pid = playerPid_;
        SendMessageA(player, WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return ProcessEnded(pid); })) << "the process ended";
        EXPECT_FALSE(IsWindow(player));
        player_ = nullptr;
        // A report is queued here before the post that carries it returns, so all the ended player
        // reported is waiting in this thread's queue.
        platform::ProcessQueue();
        EXPECT_EQ(Reports, c.Reports);
        RemoveHooks();
    }
}

// The abilities beyond the five controls are announced as controls of their own.
TEST_F(PlayerHook, PlayerAnnouncesHandOverAndSeeking) {
    Launch(WriteSilentMp3(files_.File("long.mp3"), FramesFor(60)), 1.0);
    EXPECT_NE(GetDlgItem(player_, WinPlayNextItemId), nullptr);
    EXPECT_NE(GetDlgItem(player_, WinPlaySeekItemId), nullptr);
}

// The gain the player starts at comes from its environment: a whole number in range, else full.
TEST_F(PlayerHook, StartGainComesFromTheEnvironment) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    const struct {
        std::optional<std::string> Start;
        LRESULT Gain;
    } cases[] = {{std::nullopt, WinPlayFullGain},
                 {"0", 0},
                 {"20000", 20000},
                 {"65536", WinPlayFullGain},
                 {"soft", WinPlayFullGain}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start.value_or("(unset)"));
        std::vector<platform::EnvironmentVariable> environment;
        if (c.Start)
            environment.push_back({WinPlayStartGainVariable, *c.Start});
        Launch(file, 1.0, SW_HIDE, environment);
        EXPECT_NE(GetDlgItem(player_, WinPlayGainItemId), nullptr) << "announces the gain";
        EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_GAIN, 0, 0), c.Gain);
        EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SETGAIN, 1000, 0), 1);
        EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_GAIN, 0, 0), 1000);
        ClosePlayer();
    }
}

// Files handed over one after the other play on in one player process: tunhook sees one start and one end,
// and the player itself reports each file it goes on to, with the token it was given.
TEST_F(PlayerHook, HandedOverFilesPlayOnWithOneStartAndOneEnd) {
    const std::string a = WriteSilentMp3(files_.File("a.mp3"), FramesFor(60));
    const std::string b = WriteSilentMp3(files_.File("b.mp3"), FramesFor(60));
    const std::string c = WriteSilentMp3(files_.File("c.mp3"), FramesFor(60));
    Launch(a, 2.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    const HWND player = player_;
    EXPECT_EQ(HandOver(2, 0, c), WinPlayNextTaken);
    EXPECT_EQ(HandOver(1, 0, b), WinPlayNextTaken) << "replaces c";
    EXPECT_EQ(HandOver(3, 1, c), 0) << "b does not play yet";
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 59'900, 0), 1);
    ASSERT_TRUE(ReportsReach(2));
    EXPECT_EQ(HandOver(2, 1, c), WinPlayNextTaken);
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 59'900, 0), 1);
    ASSERT_TRUE(ReportsReach(3));
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 59'900, 0), 1);
    ASSERT_TRUE(ReportsReach(4));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, (std::vector{WM_PLAYSTARTED, WM_PLAYADVANCED, WM_PLAYADVANCED, WM_PLAYFINISHED}));
    EXPECT_EQ(Tokens[1], 1u);
    EXPECT_EQ(Tokens[2], 2u);
    EXPECT_EQ(Posters, std::vector<DWORD>(4, playerPid_)) << "every report comes from the player's process";
    EXPECT_EQ(ReadyPlayer(), player) << "the same player all along";

    // Withdrawn: Play restarts c, which then ends as a file without a next does.
    EXPECT_EQ(HandOver(4, 2, a), WinPlayNextTaken);
    EXPECT_EQ(HandOver(0, 2, ""), WinPlayNextTaken);
    Command(WINPLAY_CMD_PLAY);
    ASSERT_TRUE(ReportsReach(5));
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 59'900, 0), 1);
    ASSERT_TRUE(ReportsReach(6));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::vector<UINT>(Reports.begin() + 4, Reports.end()), StartFinish);
}

// A next file that cannot be played is reported before the end of the current one, which ends as usual.
TEST_F(PlayerHook, NextThatCannotBePlayedIsReportedThenTheEnd) {
    Launch(WriteSilentMp3(files_.File("a.mp3"), FramesFor(60)), 2.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    EXPECT_EQ(HandOver(9, 0, files_.Write("notes.mp3", "not an MP3 file\n")), WinPlayNextTaken);
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 59'900, 0), 1);
    ASSERT_TRUE(ReportsReach(3));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, (std::vector{WM_PLAYSTARTED, WM_PLAYNEXTFAILED, WM_PLAYFINISHED}));
    EXPECT_EQ(Tokens[1], 9u);
    EXPECT_EQ(Posters[1], playerPid_);
}

// Seeking and the position through the contract: a paused player stays paused and says where it is.
TEST_F(PlayerHook, SeekWhilePausedStaysPausedAndPositionFollows) {
    Launch(WriteSilentMp3(files_.File("long.mp3"), FramesFor(60)), 1.0);
    InstallHook();
    ASSERT_TRUE(ReportsReach(1));
    Command(WINPLAY_CMD_PAUSE);
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 30'000, 0), 1);
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_POSITION, 0, 0), 30'000);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Reports, std::vector{WM_PLAYSTARTED}) << "a seek is neither an end nor a start";
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_POSITION, 0, 0), 30'000) << "still paused";
    Command(WINPLAY_CMD_PAUSE);
    EXPECT_GE(SendMessageA(player_, WINPLAY_MSG_POSITION, 0, 0), 30'000);
    Command(WINPLAY_CMD_STOP);
    ASSERT_TRUE(ReportsReach(2));
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_POSITION, 0, 0), -1);
    EXPECT_EQ(SendMessageA(player_, WINPLAY_MSG_SEEK, 1'000, 0), 0) << "nothing to move in";
}
