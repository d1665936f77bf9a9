// tunhook: the player's 1025 and 1027 become WM_PLAYSTARTED and WM_PLAYFINISHED on the window of class
// "TMainForm", first called directly, then running inside another process.
#include "platform/Hooks.h"
#include "platform/Library.h"
#include "player/PlayerContract.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

namespace {

// Runs the library's exported procedure GetMsgProc on chosen messages and checks which reports
// reach the window mainForm. The plain fixture hands it made-up MSG records through feed(); the
// derived one installs it on a peer process's thread and lets that peer post the messages to
// itself. In both, reports() flushes the window's queue and picks out the two report messages. The
// received list is not emptied between calls, so every call of reports() returns all reports so
// far. Whether a start was seen is remembered from one call of the procedure to the next, so SetUp
// resets it through initHook.
constexpr UINT Playing = 1025;
constexpr UINT Ended = 1027;
constexpr UINT PlayStarted = 1425;
constexpr UINT PlayFinished = 1426;
// The numbers on the wire, spelled out here on purpose; the contract must say the same.
static_assert(Playing == WINPLAY_MSG_PLAYING && Ended == WINPLAY_MSG_ENDED);
// A renumbered contract stops the build here instead of quietly moving the tests along with it.
static_assert(PlayStarted == WM_PLAYSTARTED && PlayFinished == WM_PLAYFINISHED);

using GetMsgProcFn = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);
using InitHookFn = int (*)(HHOOK);

class TunhookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mainForm.hwnd(), nullptr);
        library = LoadLibraryA("tunhook.dll");
        ASSERT_NE(library, nullptr) << "tunhook.so beside the test program";
        getMsgProc = reinterpret_cast<GetMsgProcFn>(GetProcAddress(library, "GetMsgProc"));
        // Looked up by its exact export name, leading underscore included.
        initHook = reinterpret_cast<InitHookFn>(GetProcAddress(library, "_InitHook"));
        ASSERT_NE(getMsgProc, nullptr);
        ASSERT_NE(initHook, nullptr);
        // Forgets any start seen earlier. A null handle is enough for direct calls; the peer
        // fixture calls this again with its real hook.
        ASSERT_EQ(initHook(nullptr), 1);
    }
    void TearDown() override { FreeLibrary(library); }

    // What the main window got of the two reports, in order, once everything posted so far has arrived.
    std::vector<UINT> reports() {
        // Twice: a report posted while the first marker waited in the queue comes before the second.
        for (size_t round = 1; round <= 2; ++round) {
            EXPECT_TRUE(PostMessageA(mainForm.hwnd(), WM_USER + 999, 0, 0));
            EXPECT_TRUE(mainForm.pumpUntil([&] { return mainForm.of(WM_USER + 999).size() >= round; }));
        }
        // The markers go only now: the loop counts them, so round 2 waits for two, and one left
        // over from an earlier call would end round 1 at once.
        mainForm.received().erase(
            std::remove_if(mainForm.received().begin(), mainForm.received().end(),
                           [](const Received& r) { return r.message == WM_USER + 999; }),
            mainForm.received().end());
        std::vector<UINT> list;
        for (const Received& r : mainForm.received()) {
            if (r.message == PlayStarted || r.message == PlayFinished) {
                // Both reports are bare notifications; a value in either parameter fails the test.
                EXPECT_EQ(r.wParam, 0u);
                EXPECT_EQ(r.lParam, 0);
                list.push_back(r.message);
            }
        }
        return list;
    }

    // Calls the procedure directly with a record that lives on this stack frame, passing PM_REMOVE
    // as for a message being taken off the queue.
    LRESULT feed(int code, UINT message) {
        MSG msg{nullptr, message, 0, 0, 0, {0, 0}};
        LRESULT result = getMsgProc(code, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
        EXPECT_EQ(msg.message, message) << "the record is never changed";
        return result;
    }

    RecordingWindow mainForm{"TMainForm"};
    HMODULE library = nullptr;
    GetMsgProcFn getMsgProc = nullptr;
    InitHookFn initHook = nullptr;
};

TEST_F(TunhookTest, StartAndEndAlternate) {
    // Traced: 1025 gives 1425, the second 1025 nothing, 1027 gives 1426, the second 1027 nothing,
    // and the last 1025 gives 1425 again.
    for (UINT message : {Playing, Playing, Ended, Ended, Playing}) {
        feed(HC_ACTION, message);
    }
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted, PlayFinished, PlayStarted}));
}

TEST_F(TunhookTest, AnEndWithoutAStartAndOtherMessagesReportNothing) {
    // WM_USER + 2 is 1026, the number between the two watched ones; 1424 and 1426 lie around and
    // on the report numbers, which must not trigger anything when fed in.
    for (UINT message : {Ended, WM_USER + 2u, WM_COMMAND, 1424u, 1426u}) {
        feed(HC_ACTION, message);
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(TunhookTest, InitHookStartsOverWithNoStartSeen) {
    feed(HC_ACTION, Playing);
    // The handle 1 is made up. If this call kept the earlier start, the Ended below would add a
    // PlayFinished to the list.
    EXPECT_EQ(initHook(reinterpret_cast<HHOOK>(1)), 1);
    feed(HC_ACTION, Ended);
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted}));
}

TEST_F(TunhookTest, ANegativeCodeIsPassedOnWithoutLookingAtTheMessage) {
    feed(-1, Playing);
    EXPECT_TRUE(reports().empty());
}

TEST_F(TunhookTest, WithoutAMainWindowTheStateStillChanges) {
    DestroyWindow(mainForm.hwnd());
    feed(HC_ACTION, Playing); // reported to nobody
    RecordingWindow again("TMainForm");
    // PlayFinished can only come out here if the start above was remembered although no window was
    // there to receive it.
    feed(HC_ACTION, Ended);
    feed(HC_ACTION, Playing);
    // reports() reads mainForm, whose window is gone, so the marker and the filter are repeated
    // here for the new window.
    PostMessageA(again.hwnd(), WM_USER + 999, 0, 0);
    ASSERT_TRUE(again.pumpUntil([&] { return !again.of(WM_USER + 999).empty(); }));
    std::vector<UINT> got;
    for (const Received& r : again.received()) {
        if (r.message == PlayStarted || r.message == PlayFinished) {
            got.push_back(r.message);
        }
    }
    EXPECT_EQ(got, (std::vector<UINT>{PlayFinished, PlayStarted})) << "looked up anew for every report";
}

// In a chain: the hook after tunhook gets every call tunhook gets, negative codes included, unchanged.
struct Passed {
    int code;
    WPARAM wParam;
    UINT message;
};
// Hook procedures are plain functions without a context argument, so the test and its two hooks
// share this list and outerCode as globals.
std::vector<Passed> passed;
int outerCode = HC_ACTION;

LRESULT CALLBACK after(int code, WPARAM wParam, LPARAM lParam) {
    // Copies the message number out, because the record behind lParam belongs to the caller and
    // need not outlast the call.
    passed.push_back({code, wParam, reinterpret_cast<const MSG*>(lParam)->message});
    return 7;
}
LRESULT CALLBACK before(int, WPARAM wParam, LPARAM lParam) {
    // Hands tunhook the code this test chooses, as a caller further up a chain might.
    return CallNextHookEx(nullptr, outerCode, wParam, lParam);
}

TEST_F(TunhookTest, CallsTheNextHookWithItsArgumentsAndReturnsItsResult) {
    passed.clear();
    // The hook installed last is called first, so installing in the order after, tunhook, before
    // makes calls run before, tunhook, after.
    HHOOK last = SetWindowsHookExA(WH_GETMESSAGE, after, nullptr, GetCurrentThreadId());
    HHOOK middle = SetWindowsHookExA(WH_GETMESSAGE, getMsgProc, library, GetCurrentThreadId());
    HHOOK first = SetWindowsHookExA(WH_GETMESSAGE, before, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(last != nullptr && middle != nullptr && first != nullptr);

    outerCode = -1;
    PostMessageA(mainForm.hwnd(), Playing, 0, 0);
    EXPECT_TRUE(reports().empty()) << "1025 under a negative code is not looked at";
    // Changed only after reports() has pumped the queue: the hooks run when a message is fetched,
    // not when it is posted, so an earlier change would give the first 1025 the wrong code.
    outerCode = HC_ACTION;
    PostMessageA(mainForm.hwnd(), Playing, 0, 0);
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted}));

    std::vector<Passed> playing;
    // The markers posted by reports() run through the same chain, so only the 1025 entries are
    // compared.
    std::copy_if(passed.begin(), passed.end(), std::back_inserter(playing),
                 [](const Passed& p) { return p.message == Playing; });
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0].code, -1);
    EXPECT_EQ(playing[0].wParam, PM_REMOVE);
    EXPECT_EQ(playing[1].code, HC_ACTION);
    EXPECT_EQ(playing[1].wParam, PM_REMOVE);
    MSG msg{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    EXPECT_EQ(getMsgProc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&msg)), 0)
        << "outside a chain the next is none";

    // These hooks sit on the test program's own thread and would otherwise go on running in later
    // tests.
    UnhookWindowsHookEx(first);
    UnhookWindowsHookEx(middle);
    UnhookWindowsHookEx(last);
}

// tunhook installed on another process's thread, as the program installs it on the player's.
class TunhookInPeerTest : public TunhookTest {
protected:
    void SetUp() override {
        TunhookTest::SetUp();
        ASSERT_NE(player.hwnd(), nullptr);
        DWORD thread = GetWindowThreadProcessId(player.hwnd(), nullptr);
        hook = SetWindowsHookExA(WH_GETMESSAGE, getMsgProc, library, thread);
        ASSERT_NE(hook, nullptr);
        EXPECT_EQ(initHook(hook), 1); // in this process, as the program does
    }

    // The peer posts each message to itself, as the player does while it plays.
    void play(std::initializer_list<UINT> messages) {
        for (UINT message : messages) {
            // SendMessageA returns once the peer has answered, so the posts keep the order of the
            // list.
            ASSERT_EQ(SendMessageA(player.hwnd(), PEER_POSTSELF, message, 0), TRUE);
        }
        ASSERT_TRUE(player.sync());
    }

    // mainForm belongs to the base class, so it exists before the peer is made and is destroyed
    // after it.
    Peer player{mainForm, uniqueName("Player"), "WinPlay3"};
    HHOOK hook = nullptr;
};

TEST_F(TunhookInPeerTest, ReportsStartAndEndFromInsideThePlayerUntilRemoved) {
    play({Playing, Playing, Ended, Ended, Playing});
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted, PlayFinished, PlayStarted}));

    ASSERT_TRUE(UnhookWindowsHookEx(hook));
    // Still hooked, these would add three reports, since the last message before was a start.
    play({Ended, Playing, Ended});
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted, PlayFinished, PlayStarted})) << "nothing more";
}

TEST_F(TunhookInPeerTest, EachNewPlayerStartsWithNoStartSeen) {
    play({Playing});
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted}));

    // The first player has a start on record. Were that state shared between processes, the Ended
    // sent to this one would be reported.
    Peer next(mainForm, uniqueName("Player"), "WinPlay3");
    ASSERT_NE(next.hwnd(), nullptr);
    HHOOK nextHook = SetWindowsHookExA(WH_GETMESSAGE, getMsgProc, library, next.pid());
    ASSERT_NE(nextHook, nullptr);
    ASSERT_EQ(SendMessageA(next.hwnd(), PEER_POSTSELF, Ended, 0), TRUE);
    ASSERT_TRUE(next.sync());
    EXPECT_EQ(reports(), (std::vector<UINT>{PlayStarted})) << "an end before any start in that player";
}

} // namespace
