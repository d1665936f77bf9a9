// WH_GETMESSAGE hooks: the chain of one thread, and a hook installed into another process.
#include "platform/Hooks.h"
#include "platform/Library.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Checks WH_GETMESSAGE hooks in two settings. In the first, hooks on the test's own thread append
// to the shared list `calls` and hand the message on with CallNextHookEx, so the recorded letters
// give the order of the chain. In the second, a procedure exported by a library is installed on a
// peer process's thread and reports to a witness window, whose records the tests read after a sync
// with the peer. The list and the switch passOnInB are globals because a hook procedure is given
// no context of its own, so the fixture resets them before each test.
struct Call {
    char hook;
    int code;
    WPARAM wParam;
    UINT message;
};
std::vector<Call> calls;
// While false, hookB returns 0 without calling the next hook, which cuts off the hooks installed
// before it. hookC reads it too, since the result it can expect depends on it.
bool passOnInB = true;

// For WH_GETMESSAGE lParam points to the MSG being taken. Its number is copied out, because the
// MSG need not outlive the call.
LRESULT record(char hook, int code, WPARAM wParam, LPARAM lParam) {
    calls.push_back({hook, code, wParam, reinterpret_cast<const MSG*>(lParam)->message});
    return 0;
}

// Adds 100 to what the rest of the chain gives. As the hook installed first it is the last link,
// where CallNextHookEx gives 0, so it returns 100, a value hookC can recognise.
LRESULT CALLBACK hookA(int code, WPARAM wParam, LPARAM lParam) {
    record('A', code, wParam, lParam);
    return 100 + CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK hookB(int code, WPARAM wParam, LPARAM lParam) {
    record('B', code, wParam, lParam);
    return passOnInB ? CallNextHookEx(nullptr, code, wParam, lParam) : 0;
}
LRESULT CALLBACK hookC(int code, WPARAM wParam, LPARAM lParam) {
    record('C', code, wParam, lParam);
    LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    // hookA gives 100 + 0 and hookB passes 100 on unchanged; with hookB removed, hookA's 100 comes
    // directly. When hookB stops the chain the value is 0, so there is nothing to check.
    if (passOnInB) {
        EXPECT_EQ(next, 100) << "CallNextHookEx gives the rest of the chain's result";
    }
    return next;
}

std::string order() {
    std::string text;
    for (const Call& c : calls) {
        text += c.hook;
    }
    return text;
}

class HookChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a new fixture object, but these globals live on from the test before.
        calls.clear();
        passOnInB = true;
        ASSERT_NE(window.hwnd(), nullptr);
    }
    void TearDown() override {
        // A hook left behind would stay on this thread and record into later tests. A null handle
        // from a failed installation is merely refused.
        for (HHOOK h : hooks) {
            UnhookWindowsHookEx(h);
        }
    }
    // Keeps the handle even when it is null; callers check the returned value. Handles are stored
    // in order of installation, so hooks[1] is the second hook installed.
    HHOOK install(HOOKPROC proc) {
        HHOOK h = SetWindowsHookExA(WH_GETMESSAGE, proc, nullptr, GetCurrentThreadId());
        hooks.push_back(h);
        return h;
    }
    // Posts rather than sends, because sent messages bypass these hooks. Counting first makes it
    // wait for a new arrival even if the same number came before. A failed ASSERT leaves this
    // helper, not the test that called it.
    void deliver(UINT message) {
        size_t before = window.of(message).size();
        ASSERT_TRUE(PostMessageA(window.hwnd(), message, 0, 0));
        ASSERT_TRUE(window.pumpUntil([&] { return window.of(message).size() > before; }));
    }

    RecordingWindow window{uniqueName("Hooked")};
    std::vector<HHOOK> hooks;
};

TEST_F(HookChainTest, TheHookInstalledLastSeesEachMessageFirstThenTheWindow) {
    ASSERT_NE(install(hookA), nullptr);
    ASSERT_NE(install(hookB), nullptr);
    ASSERT_NE(install(hookC), nullptr);
    deliver(WM_USER + 20);
    EXPECT_EQ(order(), "CBA");
    for (const Call& c : calls) {
        EXPECT_EQ(c.code, HC_ACTION);
        EXPECT_EQ(c.wParam, PM_REMOVE);
        EXPECT_EQ(c.message, WM_USER + 20);
    }

    // A hook that does not pass the call on ends the chain; the window still gets the message.
    calls.clear();
    // hookC still passes the call on, hookB ends the chain, and hookA, installed before them, is
    // not reached.
    passOnInB = false;
    deliver(WM_USER + 21);
    EXPECT_EQ(order(), "CB");

    // Removing a hook takes it out of the chain, wherever it stands.
    calls.clear();
    passOnInB = true;
    ASSERT_TRUE(UnhookWindowsHookEx(hooks[1]));
    EXPECT_FALSE(UnhookWindowsHookEx(hooks[1])) << "a hook is removed once";
    // Dropped from the list so that TearDown does not remove it a second time.
    hooks.erase(hooks.begin() + 1);
    deliver(WM_USER + 22);
    EXPECT_EQ(order(), "CA");
}

TEST_F(HookChainTest, PeekingWithoutRemovingShowsTheHooksPmNoRemove) {
    ASSERT_NE(install(hookA), nullptr);
    ASSERT_TRUE(PostMessageA(window.hwnd(), WM_USER + 23, 0, 0));
    MSG msg{};
    // Filtering on the one number keeps other messages out. This call leaves the message queued,
    // so the next one finds it again and the hook runs twice for a single post.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 23, WM_USER + 23, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 23, WM_USER + 23, PM_REMOVE));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].wParam, PM_NOREMOVE);
    EXPECT_EQ(calls[1].wParam, PM_REMOVE);
}

TEST_F(HookChainTest, SentMessagesDoNotPassTheHooks) {
    ASSERT_NE(install(hookA), nullptr);
    // The window belongs to this thread, so its procedure has already run when the send returns
    // and no pumping is needed before the checks.
    SendMessageA(window.hwnd(), WM_USER + 24, 0, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(window.of(WM_USER + 24).size(), 1u);
}

TEST(HookCalls, RefuseWhatTheyCannotDo) {
    EXPECT_EQ(CallNextHookEx(nullptr, HC_ACTION, 0, 0), 0) << "outside a hook there is no next one";
    // Each of these calls spoils one argument of an installation that otherwise works in the tests
    // above: the hook type, the procedure, then the thread.
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE + 1, hookA, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, nullptr, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, hookA, nullptr, 0), nullptr) << "no global hooks";
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, hookA, nullptr, 0x7ffffff0), nullptr) << "no such thread";
    EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
}

// The test hook library's export, installed on the peer's thread: the peer loads the library and runs it.
class RemoteHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSendTimeout(3000);
        ASSERT_NE(witness.hwnd(), nullptr);
        ASSERT_NE(other.hwnd(), nullptr);
        library = LoadLibraryA((binFolder() + "/platform_test_hook.so").c_str());
        ASSERT_NE(library, nullptr);
        // The address is valid in this process, so the library has to be loaded here as well as in
        // the peer. Module and procedure must belong together or the installation is refused.
        proc = reinterpret_cast<HOOKPROC>(GetProcAddress(library, "WitnessHook"));
        ASSERT_NE(proc, nullptr);
        thread = GetWindowThreadProcessId(other.hwnd(), nullptr);
        ASSERT_NE(thread, 0u);
    }
    void TearDown() override { FreeLibrary(library); }

    // The numbers the hook reported, in arrival order. Those outside PeerReportedFirst to
    // PeerReportedLast are dropped, so other traffic through the peer's queue does not upset the
    // exact comparisons.
    std::vector<UINT> witnessed() const {
        std::vector<UINT> list;
        for (const Received& r : witness.of(PEER_WITNESS)) {
            if (r.wParam >= PeerReportedFirst && r.wParam <= PeerReportedLast) {
                list.push_back(static_cast<UINT>(r.wParam));
            }
        }
        return list;
    }

    RecordingWindow witness{"HookWitness"};
    // Must be declared after witness: its constructor pumps that window until the peer reports
    // that it is ready.
    Peer other{witness, uniqueName("HookPeer"), ""};
    HMODULE library = nullptr;
    HOOKPROC proc = nullptr;
    DWORD thread = 0;
};

TEST_F(RemoteHookTest, SeesMessagesPostedFromOutsideAndByThePeerItselfUntilRemoved) {
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, proc, library, thread);
    ASSERT_NE(hook, nullptr);
    ASSERT_TRUE(PostMessageA(other.hwnd(), 1150, 0, 0));
    // The send is answered once the peer has posted 1151 to itself, so both messages are ahead of
    // the marker that sync() waits for.
    ASSERT_EQ(SendMessageA(other.hwnd(), PEER_POSTSELF, 1151, 0), TRUE);
    ASSERT_TRUE(other.sync());
    EXPECT_EQ(witnessed(), (std::vector<UINT>{1150, 1151}));
    // The peer's own window procedure got both too, after the hook.
    size_t reported = 0;
    for (const Received& r : witness.of(PEER_SAW)) {
        reported += r.wParam == 1150 || r.wParam == 1151;
    }
    EXPECT_EQ(reported, 2u);

    ASSERT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    ASSERT_TRUE(PostMessageA(other.hwnd(), 1152, 0, 0));
    // The marker was posted after 1152, so once it is back a report of 1152 would be here too. Its
    // absence is not just a delay.
    ASSERT_TRUE(other.sync());
    EXPECT_EQ(witnessed(), (std::vector<UINT>{1150, 1151}));
}

TEST_F(RemoteHookTest, RefusesAProcedureThatIsNoExportOfALibrary) {
    // An address in this program means nothing in the peer, so a hook for another process has to
    // come from a library it can load.
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, hookA, nullptr, thread), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
    // A module that is not the one holding the procedure.
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, proc, GetModuleHandleA(nullptr), thread), nullptr);
}

TEST_F(RemoteHookTest, GoesWhenTheProcessThatInstalledItEnds) {
    pid_t installer =
        Peer::spawn({binFolder() + "/platform_test_peer", "--install-hook", std::to_string(thread),
                     binFolder() + "/platform_test_hook.so", "WitnessHook"});
    ASSERT_GT(installer, 0);
    int status = 0;
    // Reaps the installer, so its process is certainly gone before the rounds below begin.
    ASSERT_EQ(waitpid(installer, &status, 0), installer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The peer notices the installer's end on its own; wait until the hook no longer reports.
    UINT message = 1160;
    bool gone = false;
    // Takes a new number each round (1160, 1161 and so on), because the witness keeps old reports
    // and a reused number would be found again. The numbers must stay inside the range witnessed()
    // keeps, or the hook would seem gone too early.
    for (int round = 0; round < 100 && !gone; ++round, ++message) {
        ASSERT_TRUE(PostMessageA(other.hwnd(), message, 0, 0));
        ASSERT_TRUE(other.sync());
        std::vector<UINT> seen = witnessed();
        gone = std::find(seen.begin(), seen.end(), message) == seen.end();
        if (!gone) {
            Sleep(20);
        }
    }
    EXPECT_TRUE(gone);
}

// A hook goes only at its installer's word (or with either process): neither a third process nor the
// process it runs in can take it away.
TEST_F(RemoteHookTest, OnlyTheProcessThatInstalledAHookRemovesIt) {
    Peer third(witness, uniqueName("HookThird"), "");
    ASSERT_NE(third.hwnd(), nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, proc, library, thread);
    ASSERT_NE(hook, nullptr);
    // The handle travels as a plain number in wParam, and each peer answers with the error its own
    // attempt to unhook met.
    const auto handle = reinterpret_cast<WPARAM>(hook);
    EXPECT_EQ(SendMessageA(third.hwnd(), PEER_UNHOOK, handle, 0), EACCES) << "another process of the user";
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_UNHOOK, handle, 0), EACCES) << "the process it runs in";
    ASSERT_TRUE(PostMessageA(other.hwnd(), 1153, 0, 0));
    ASSERT_TRUE(other.sync());
    EXPECT_EQ(witnessed(), std::vector<UINT>{1153}) << "the hook is still in place";

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    ASSERT_TRUE(PostMessageA(other.hwnd(), 1154, 0, 0));
    ASSERT_TRUE(other.sync());
    EXPECT_EQ(witnessed(), std::vector<UINT>{1153});
}

} // namespace
