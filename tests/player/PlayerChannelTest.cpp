// The channel with the real stand-in player: the gain it is given reaches the instance that plays and each
// one started after it, from that one's first sound; only the current instance's reports reach the events;
// a player that takes another file at once plays each start in the same instance, with tunhook's and its
// own reports seen as for a natural advance, and one that cannot gets a new instance per start.
#include "player/PlayerChannel.h"
#include "player/PlayerContract.h"

#include "tests/support/Mp3Fixture.h"
#include "tests/support/Processes.h"
#include "tests/support/StandInPlayer.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr auto Bound = 15s; // every wait for a player ends by then

class ChannelGain : public testing::Test {
protected:
    static void SetUpTestSuite() { desktop_ = new PlayerDesktop("tunaria-channel"); }
    static void TearDownTestSuite() {
        delete desktop_;
        desktop_ = nullptr;
    }
    void SetUp() override { file_ = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60)); }
    // Closes the player and waits until it is gone, so the next test never finds it.
    void TearDown() override {
        const HWND player = FindWindowA(WinPlayClass, nullptr);
        channel_.Disconnect(true);
        WaitGone(player);
    }

    static bool WaitGone(HWND window) {
        for (const auto until = std::chrono::steady_clock::now() + Bound;
             IsWindow(window) && std::chrono::steady_clock::now() < until;)
            Sleep(5);
        return window == nullptr || IsWindow(window) == FALSE;
    }

    // The gain the current instance says it plays at.
    LRESULT PlayerGain() { return SendMessageA(FindWindowA(WinPlayClass, nullptr), WINPLAY_MSG_GAIN, 0, 0); }
    std::optional<std::string> StartGainOfInstance() {
        return StartVariable(pid_t(channel_.InstanceProcess()), WinPlayStartGainVariable);
    }

    static PlayerDesktop* desktop_;
    ScratchFolder files_;
    std::string file_;
    PlayerChannel channel_;
};

PlayerDesktop* ChannelGain::desktop_ = nullptr;

} // namespace

TEST_F(ChannelGain, ReachesThePlayingInstanceClampedToItsRange) {
    // A start gain in the program's own environment must not reach the players it starts.
    ASSERT_EQ(setenv(WinPlayStartGainVariable, "0", 1), 0);
    struct Unset {
        ~Unset() { unsetenv(WinPlayStartGainVariable); }
    } unset;
    EXPECT_FALSE(channel_.CanSetGain()) << "no instance seen yet";
    ASSERT_EQ(channel_.Connect(WINPLAY3_PATH), std::vector<std::string>{});
    EXPECT_TRUE(channel_.CanSetGain()) << "the instance found at start-up shows the ability";
    ASSERT_TRUE(channel_.StartFile(file_));
    EXPECT_EQ(PlayerGain(), WinPlayFullGain);
    EXPECT_EQ(StartGainOfInstance(), "65535") << "a full gain, whatever the program inherited";

    const struct {
        int Gain;
        LRESULT Heard;
    } cases[] = {{20000, 20000},          {0, 0}, {-5, 0}, {PlayerPort::FullGain, WinPlayFullGain}, {1, 1},
                 {70000, WinPlayFullGain}};
    for (const auto& c : cases) {
        channel_.SetGain(c.Gain);
        EXPECT_EQ(PlayerGain(), c.Heard) << c.Gain;
    }
}

// A fade-in starts its player silent: an instance started after the gain was set plays at it from the start,
// whether the gain was set while another instance played or while none did. (A player that cannot load:
// each start is a new instance.)
TEST_F(ChannelGain, LaterInstancesStartAtTheGainUntilItIsFullAgain) {
    Environment withoutLoad;
    withoutLoad.Set("TUNARIA_WINPLAY3_NO_LOAD", "1");
    ASSERT_EQ(channel_.Connect(WINPLAY3_PATH), std::vector<std::string>{});
    EXPECT_FALSE(channel_.CanLoad());
    ASSERT_TRUE(channel_.StartFile(file_));

    channel_.SetGain(0);
    const uint32_t first = channel_.InstanceProcess();
    ASSERT_TRUE(channel_.StartFile(file_));
    EXPECT_NE(channel_.InstanceProcess(), first) << "a new instance";
    EXPECT_EQ(PlayerGain(), 0) << "silent from its first answer";
    EXPECT_EQ(StartGainOfInstance(), "0");

    // The user closes the player: the channel still knows the program takes a gain.
    const HWND closed = FindWindowA(WinPlayClass, nullptr);
    SendMessageA(closed, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitGone(closed));
    EXPECT_FALSE(channel_.InstanceAlive());
    EXPECT_TRUE(channel_.CanSetGain());
    channel_.SetGain(12345);
    ASSERT_TRUE(channel_.StartFile(file_));
    EXPECT_EQ(PlayerGain(), 12345);

    // A start gain is the next instance's alone.
    channel_.SetStartGain(PlayerPort::FullGain);
    EXPECT_EQ(PlayerGain(), 12345) << "the instance playing keeps its gain";
    ASSERT_TRUE(channel_.StartFile(file_));
    EXPECT_EQ(PlayerGain(), WinPlayFullGain);

    channel_.SetGain(0);
    channel_.SetGain(PlayerPort::FullGain);
    ASSERT_TRUE(channel_.StartFile(file_));
    EXPECT_EQ(PlayerGain(), WinPlayFullGain);
    EXPECT_EQ(StartGainOfInstance(), "65535") << "everything as without a fade";
}

namespace {

// The reports as the program hears them through the port.
struct HeardReports final : PlayerEvents {
    void PlayStarted() override { Heard.push_back("started"); }
    void PlayFinished() override { Heard.push_back("finished"); }
    void PlayAdvanced(uint32_t token) override { Heard.push_back("advanced " + std::to_string(token)); }
    void NextFailed(uint32_t token) override { Heard.push_back("next failed " + std::to_string(token)); }
    std::vector<std::string> Heard;
};

} // namespace

// Only the current instance's reports are raised: those of a process that is not (an instance already
// closed, anyone else) are stale, as are reports of a file handed over that the instance does not hold.
TEST_F(ChannelGain, OnlyTheCurrentInstancesReportsReachTheEvents) {
    Environment withoutLoad;
    withoutLoad.Set("TUNARIA_WINPLAY3_NO_LOAD", "1");
    HeardReports reports;
    channel_.SetEvents(&reports);
    EXPECT_FALSE(channel_.TakeReport(WM_PLAYFINISHED, 0, 4242)) << "no instance yet";
    ASSERT_EQ(channel_.Connect(WINPLAY3_PATH), std::vector<std::string>{});
    ASSERT_TRUE(channel_.StartFile(file_));
    const DWORD first = channel_.InstanceProcess();
    ASSERT_TRUE(channel_.StartFile(file_));
    const DWORD current = channel_.InstanceProcess();
    ASSERT_NE(first, current);

    const struct {
        UINT Message;
        WPARAM Token;
        DWORD Sender;
        bool Raised;
    } cases[] = {
        {WM_PLAYSTARTED, 0, current, true},   {WM_PLAYSTARTED, 0, first, false},
        {WM_PLAYFINISHED, 0, 0, false},       {WM_PLAYFINISHED, 0, first, false},
        {WM_PLAYADVANCED, 7, current, false}, {WM_PLAYNEXTFAILED, 7, current, false},
        {WM_USER + 400, 0, current, false},   {WM_PLAYFINISHED, 0, current, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(channel_.TakeReport(c.Message, c.Token, c.Sender), c.Raised)
            << c.Message << " " << c.Sender;
    EXPECT_EQ(reports.Heard, (std::vector<std::string>{"started", "finished"}));

    if (channel_.CanHandOver()) {
        ASSERT_TRUE(channel_.HandOver(9, 0, file_));
        EXPECT_FALSE(channel_.TakeReport(WM_PLAYADVANCED, 8, current)) << "a file it does not hold";
        EXPECT_FALSE(channel_.TakeReport(WM_PLAYADVANCED, 9, first));
        EXPECT_TRUE(channel_.TakeReport(WM_PLAYADVANCED, 9, current));
        EXPECT_EQ(reports.Heard.back(), "advanced 9");
    }
    channel_.SetEvents(nullptr);
}

namespace {

// Handles this thread's queue (where the channel finds the reports) until `done` holds or the bound passes.
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + Bound;
    for (;;) {
        platform::ProcessQueue();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pollfd p{platform::QueueFd(), POLLIN, 0};
        poll(&p, 1, 10);
    }
}

LRESULT CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

} // namespace

// Next by load: each start after the first plays in the instance that runs, reported by the player's own
// report of the file heard (its start to the program) and nothing of the file before: no end between,
// as at a natural advance. A file handed over next follows the loaded one by the port's 0; one that
// cannot be played ends the playback with the usual end report.
TEST_F(ChannelGain, StartsReuseAPlayerThatLoadsWithTheReportsOfAnAdvance) {
    const HWND mainForm = platform::CreateLayerWindow(MainFormClass, "Tunaria", nullptr, 0, &Ignore, nullptr);
    ASSERT_NE(mainForm, nullptr);
    struct Destroy {
        HWND Window;
        ~Destroy() { DestroyWindow(Window); }
    } destroy{mainForm};
    HeardReports reports;
    channel_.SetEvents(&reports);
    channel_.ReportWindow = mainForm;
    ASSERT_EQ(channel_.Connect(WINPLAY3_PATH), std::vector<std::string>{});
    ASSERT_TRUE(channel_.CanLoad());
    const DWORD process = channel_.InstanceProcess();
    const std::string shortFile = WriteSilentMp3(files_.File("short.mp3"), FramesFor(1));

    ASSERT_TRUE(channel_.StartFile(file_));
    ASSERT_TRUE(PumpUntil([&] { return reports.Heard.size() >= 1; }));
    EXPECT_EQ(reports.Heard, (std::vector<std::string>{"started"}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(channel_.StartFile(i % 2 == 0 ? shortFile : file_));
        ASSERT_TRUE(PumpUntil([&] { return reports.Heard.size() >= size_t(2 + i); }));
    }
    EXPECT_EQ(channel_.InstanceProcess(), process) << "no new instance";
    EXPECT_EQ(reports.Heard, (std::vector<std::string>(4, "started"))) << "no end between the files";

    // A stop, then a start: the stop's end is heard, and the start in the same instance.
    channel_.Send(PlayerCommand::Stop);
    ASSERT_TRUE(PumpUntil([&] { return reports.Heard.size() >= 5; }));
    EXPECT_EQ(reports.Heard.back(), "finished");
    ASSERT_TRUE(channel_.StartFile(shortFile));
    ASSERT_TRUE(channel_.HandOver(3, 0, file_)) << "0 names the file loaded";
    ASSERT_TRUE(PumpUntil([&] { return reports.Heard.size() >= 7; }));
    EXPECT_EQ(std::vector<std::string>(reports.Heard.begin() + 5, reports.Heard.end()),
              (std::vector<std::string>{"started", "advanced 3"}));

    // A file that cannot be played: the playback ends, as a new instance's would.
    const std::string broken = files_.Write("broken.mp3", std::string_view("not an mpeg stream at all"));
    ASSERT_TRUE(channel_.StartFile(broken));
    ASSERT_TRUE(PumpUntil([&] { return reports.Heard.size() >= 8; }));
    EXPECT_EQ(reports.Heard.back(), "finished");
    EXPECT_EQ(channel_.InstanceProcess(), process);
    channel_.SetEvents(nullptr);
}

// A player without the ability: each start is a new instance, with tunhook's start report.
TEST_F(ChannelGain, APlayerThatCannotLoadGetsANewInstancePerStart) {
    Environment withoutLoad;
    withoutLoad.Set("TUNARIA_WINPLAY3_NO_LOAD", "1");
    const HWND mainForm = platform::CreateLayerWindow(MainFormClass, "Tunaria", nullptr, 0, &Ignore, nullptr);
    ASSERT_NE(mainForm, nullptr);
    struct Destroy {
        HWND Window;
        ~Destroy() { DestroyWindow(Window); }
    } destroy{mainForm};
    HeardReports reports;
    channel_.SetEvents(&reports);
    ASSERT_EQ(channel_.Connect(WINPLAY3_PATH), std::vector<std::string>{});
    EXPECT_FALSE(channel_.CanLoad());
    std::vector<DWORD> processes;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(channel_.StartFile(file_));
        processes.push_back(channel_.InstanceProcess());
        ASSERT_TRUE(PumpUntil([&] { return reports.Heard.size() >= size_t(1 + i); }));
    }
    EXPECT_NE(processes[0], processes[1]);
    EXPECT_EQ(reports.Heard, (std::vector<std::string>{"started", "started"}));
    channel_.SetEvents(nullptr);
}
