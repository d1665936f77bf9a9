// Two processes talking through the layer: finding, posting, sending, showing, and what happens when the
// other side has ended or stopped answering.
#include "platform/Hooks.h"
#include "platform/Queues.h"
#include "platform/Sound.h"
#include "tests/support/ScratchEnvironment.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Exercises the layer between this process and a peer process on a private desktop: lookups,
// posts, sends, showing, volume and the poster of a message. A test with a Peer acts on its window
// through the ordinary calls, then reads what the peer reported into the fixture's recording
// window; sync() makes sure that the reports of earlier posts have arrived. The send timeout holds
// for the whole process, threads included, so the fixture sets it before each test and some tests
// change it midway. The tests at the end need no peer and look at the message queues of this
// process's own threads.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test may end with another bound in force, such as the 300 ms left by one below, so
        // each starts from the same value.
        platform::SetSendTimeout(3000);
        ASSERT_NE(report.hwnd(), nullptr);
    }

    RecordingWindow report{uniqueName("Report")};
    // A new name for each test, so that a lookup cannot meet a window of an earlier peer.
    std::string peerClass = uniqueName("PeerClass");
};

TEST_F(MessagesTest, FindsAnotherProcessesWindowByClassAndByClassAndText) {
    Peer other(report, peerClass, "Peer Text");
    ASSERT_NE(other.hwnd(), nullptr);

    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), other.hwnd());
    EXPECT_EQ(FindWindowA(peerClass.c_str(), "Peer Text"), other.hwnd());
    EXPECT_EQ(FindWindowA(peerClass.c_str(), "PEER TEXT"), other.hwnd()) << "text compares without case";
    EXPECT_EQ(FindWindowA(("x" + peerClass).c_str(), nullptr), nullptr);
    EXPECT_EQ(FindWindowA(peerClass.c_str(), "Other Text"), nullptr);
    EXPECT_EQ(FindWindowA(peerClass.c_str(), ""), nullptr) << "an empty text is a text, not 'any'";
    EXPECT_EQ(FindWindowA("PeerButton", nullptr), nullptr) << "children are not top-level windows";

    EXPECT_EQ(GetDlgItem(other.hwnd(), PeerChildId), other.child());
    EXPECT_EQ(GetDlgItem(other.hwnd(), PeerChildId + 1), nullptr);

    DWORD pid = 0;
    DWORD tid = GetWindowThreadProcessId(other.hwnd(), &pid);
    EXPECT_EQ(pid, static_cast<DWORD>(other.pid()));
    // On Linux the id of a process's main thread equals the process id, so the thread id is
    // compared with the pid as well.
    EXPECT_EQ(tid, static_cast<DWORD>(other.pid())) << "the peer's windows belong to its main thread";
    EXPECT_EQ(GetWindowThreadProcessId(other.child(), nullptr), tid);

    char text[64];
    // 9 is the length of "Peer Text" without its terminating zero.
    EXPECT_EQ(GetWindowTextA(other.hwnd(), text, sizeof text), 9);
    EXPECT_STREQ(text, "Peer Text");
}

TEST_F(MessagesTest, FindsItsOwnWindowsToo) {
    std::string cls = uniqueName("Own");
    RecordingWindow own(cls, "Own Text");
    EXPECT_EQ(FindWindowA(cls.c_str(), "own text"), own.hwnd());
    ASSERT_TRUE(SetWindowTextA(own.hwnd(), "Renamed"));
    // A lookup compares the current text, so the old one stops matching as soon as the window is
    // renamed.
    EXPECT_EQ(FindWindowA(cls.c_str(), "Own Text"), nullptr);
    EXPECT_EQ(FindWindowA(cls.c_str(), "Renamed"), own.hwnd());
}

TEST_F(MessagesTest, PostedMessagesArriveInOrderAndPostReturnsAtOnce) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    for (WPARAM i = 0; i < 20; ++i) {
        // The numbers cycle through 1100, 1101 and 1102 while wParam counts up, so i = 4 goes out
        // as 1101. Order is thus checked across different messages, not just among equal ones.
        ASSERT_TRUE(PostMessageA(other.hwnd(), 1100 + static_cast<UINT>(i % 3), i, 0));
    }
    ASSERT_TRUE(other.sync());
    std::vector<Received> seen = report.of(PEER_SAW);
    std::vector<WPARAM> order;
    for (const Received& r : seen) {
        if (r.wParam >= 1100 && r.wParam <= 1102) {
            // The peer reports the message number in wParam and the original wParam in lParam. A
            // report with lParam 4 must therefore carry 1101, since 4 % 3 is 1.
            EXPECT_EQ(r.wParam, 1100 + static_cast<WPARAM>(r.lParam) % 3);
            order.push_back(static_cast<WPARAM>(r.lParam));
        }
    }
    // Asserted, not just expected, because the loop below indexes up to order[19].
    ASSERT_EQ(order.size(), 20u);
    for (WPARAM i = 0; i < 20; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST_F(MessagesTest, SendReturnsTheOwnersResult) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    // PEER_ECHO answers with the sum of its two parameters. The second call gives 0 - 7, which
    // shows that a negative result keeps its sign on the way back.
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, 40, 2), 42);
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, 0, -7), -7);
    // A send to a window of this thread calls its procedure directly, without any pumping.
    std::string cls = uniqueName("Direct");
    RecordingWindow own(cls);
    // RecordingWindow answers each message with its number, so this result shows that its
    // procedure ran.
    EXPECT_EQ(SendMessageA(own.hwnd(), WM_USER + 5, 1, 2), WM_USER + 5);
    ASSERT_EQ(own.received().size(), 1u);
    EXPECT_EQ(own.received()[0].message, WM_USER + 5u);
}

TEST_F(MessagesTest, CopyDataCarriesItsBytesToAnotherProcess) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    // The explicit length 23 takes in 15 bytes, the zero in the middle, 6 more bytes and the
    // literal's own terminator. The other two payloads are the extremes: no bytes at all, and
    // exactly as many as the limit allows.
    for (const std::string& bytes : {std::string("/music/caf\xE9.mp3\0/b.mp3", 23), std::string(),
                                     std::string(platform::CopyDataLimit(), 'x')}) {
        COPYDATASTRUCT data{7, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
        // The peer's answer is compared with a digest computed here from the same tag, bytes and
        // length, so the payload need not travel back to be checked.
        EXPECT_EQ(SendMessageA(other.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)),
                  PeerCopyDigest(7, bytes.data(), DWORD(bytes.size())))
            << bytes.size();
    }
    // More than one request carries is refused, never cut.
    std::string tooLong(platform::CopyDataLimit() + 1, 'y');
    COPYDATASTRUCT data{7, DWORD(tooLong.size()), tooLong.data()};
    EXPECT_EQ(SendMessageA(other.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
    EXPECT_EQ(GetLastError(), DWORD(E2BIG));
}

TEST_F(MessagesTest, WhileWaitingForAnAnswerTheSenderStillHandlesMessagesSentToIt) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    // The peer answers by first sending to our window, which our thread handles while it waits: no deadlock.
    LRESULT result =
        SendMessageA(other.hwnd(), PEER_SENDBACK, reinterpret_cast<WPARAM>(report.hwnd()), WM_USER + 50);
    // Our window answers the inner send with its message number, WM_USER + 50, and the peer's own
    // answer is one more. The outer result thus shows that the inner answer reached the peer
    // first.
    EXPECT_EQ(result, WM_USER + 50 + 1);
    EXPECT_EQ(report.of(WM_USER + 50).size(), 1u);
}

TEST_F(MessagesTest, AWindowOfAnEndedProcessIsGoneAndCallsOnItFailAtOnce) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    HWND stale = other.hwnd();
    // Copied now because kill() reaps the peer and sets its pid() to 0, while the endpoint's file
    // name below still needs the number.
    pid_t pid = other.pid();
    other.kill();

    // Cleared so that the ESRCH checked next can only come from this send.
    SetLastError(0);
    EXPECT_EQ(SendMessageA(stale, PEER_ECHO, 1, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ESRCH));
    EXPECT_FALSE(PostMessageA(stale, 1100, 0, 0));
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(IsWindowVisible(stale));
    EXPECT_EQ(GetWindowThreadProcessId(stale, nullptr), 0u);
    EXPECT_EQ(GetDlgItem(stale, PeerChildId), nullptr);
    EXPECT_FALSE(ShowWindow(stale, SW_SHOW));

    // Its endpoint, left behind a while ago, is cleared away by the next search.
    std::string endpoint = platform::DesktopFolderPath() + "/" + std::to_string(pid) + ".sock";
    struct stat st {};
    ASSERT_EQ(lstat(endpoint.c_str(), &st), 0) << "a killed process leaves its endpoint";
    // Dates the socket file a minute back, which takes the place of really waiting until it counts
    // as old. lutimes sets the access and the modification time.
    timeval old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    ASSERT_EQ(lutimes(endpoint.c_str(), old), 0);
    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), nullptr);
    EXPECT_NE(lstat(endpoint.c_str(), &st), 0);
}

TEST_F(MessagesTest, ADestroyedWindowIsNotFoundWhileItsProcessLives) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    // The answer comes after the window has been destroyed, so the lookups can follow without a
    // sync.
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_DESTROY, 0, 0), TRUE);
    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), nullptr);
    EXPECT_FALSE(IsWindow(other.hwnd()));
    EXPECT_FALSE(IsWindow(other.child())) << "children go with their parent";
    EXPECT_FALSE(PostMessageA(other.hwnd(), 1100, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ESRCH));
}

// Reads the peer's /proc entry from outside, so it works even while the peer's thread hangs. The
// number is a snapshot, and the test below uses it by comparing it with an earlier one.
size_t DescriptorsOf(pid_t pid) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

// A window whose thread is busy gathers the sends waiting for it only up to a bound: past it a send is
// refused at once (EBUSY), and a send that waits gives its descriptor back once its sender has stopped
// waiting (the waiting senders see their connection end at the owner's bound).
TEST_F(MessagesTest, SendsWaitingForABusyWindowAreBoundedAndLetGoWhenTheirTimeIsUp) {
    Environment ownerBound;
    // Has to be set before the Peer is made, because the new process is given its environment when
    // it is spawned.
    ownerBound.Set("TUNARIA_SEND_TIMEOUT_MS", "1500");
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    const size_t before = DescriptorsOf(other.pid());
    // The short bound lets this thread give up on the hanging send after 300 ms; the peer's thread
    // stays stuck in it.
    platform::SetSendTimeout(300);
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_HANG, 0, 0), 0); // its thread hangs from here on

    // The senders would wait longer than the owner keeps them.
    platform::SetSendTimeout(20'000);
    // Six senders more than the owner keeps waiting, so at least six have to be refused.
    constexpr size_t Extra = 6;
    const size_t senders = platform::detail::MaxWaitingSends + Extra;
    // Sized before the threads start. Each thread writes its own element, so no lock is needed,
    // and the values are read after the joins.
    std::vector<DWORD> errors(senders);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < senders; ++i)
        threads.emplace_back([&, i] {
            SetLastError(0);
            EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, i, 0), 0);
            // The last error belongs to the thread that made the call, so it is fetched here and
            // not after the join.
            errors[i] = GetLastError();
        });
    // While they wait, each holds a descriptor of the owner's (the refused ones only until they go).
    size_t waiting = 0;
    // Looks up to 200 times, 10 ms apart, and stops early once the expected number of descriptors
    // has been seen.
    for (int look = 0; look < 200 && waiting < platform::detail::MaxWaitingSends; ++look) {
        waiting = DescriptorsOf(other.pid()) - before;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(waiting, platform::detail::MaxWaitingSends);
    for (std::thread& t : threads)
        t.join();
    platform::SetSendTimeout(3000);

    const size_t refused = size_t(std::count(errors.begin(), errors.end(), DWORD(EBUSY)));
    // The senders would wait 20 seconds but the owner lets go after 1500 ms, so they see the
    // connection end instead of running into their own timeout.
    const size_t letGo = size_t(std::count(errors.begin(), errors.end(), DWORD(ECONNRESET)));
    // The hanging send may still count against the bound, or already be in the owner's hands.
    EXPECT_GE(refused, Extra);
    // If the hanging send still takes one of the places, one sender fewer fits and 7 are refused;
    // otherwise it is exactly 6.
    EXPECT_LE(refused, Extra + 1);
    // A send that ended with another error, its own timeout included, would be missing from this
    // sum.
    EXPECT_EQ(refused + letGo, senders) << "every send was refused or let go at the owner's bound";
    // Back to what it held before, but for the send its thread hangs in.
    EXPECT_LE(DescriptorsOf(other.pid()), before + 1);
}

TEST_F(MessagesTest, SendToAnOwnerThatDoesNotAnswerFailsWithinItsBound) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);

    // Its user-interface thread hangs in a window procedure; its endpoint still answers lookups. The short
    // bound is kept to the sends that must run into it: it bounds lookups too.
    platform::SetSendTimeout(300);
    SetLastError(0);
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_HANG, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ETIMEDOUT));
    // The peer's thread is still inside the first message, so this one is not handled and runs
    // into the bound as well.
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, 1, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ETIMEDOUT));
    platform::SetSendTimeout(3000);
    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), other.hwnd());
    EXPECT_TRUE(PostMessageA(other.hwnd(), 1100, 0, 0)) << "posting never waits for the owner's thread";

    // The whole process stopped: lookups and sends give up too.
    other.kill(SIGSTOP);
    // WUNTRACED lets waitpid return for a child that has stopped, not just for one that has ended.
    // Without the wait the lookup below could still reach a running process. The stopped peer is
    // not reaped, so its pid stays valid for kill().
    waitpid(other.pid(), nullptr, WUNTRACED); // stopped for sure
    // A process that gives no answer within the bound counts as having no matching window.
    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), nullptr);
    platform::SetSendTimeout(300);
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, 1, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ETIMEDOUT));
    // SIGKILL ends a stopped process too, so the wait inside kill() comes to an end.
    other.kill();
}

TEST_F(MessagesTest, ShowWindowAndForegroundAreCarriedOutByTheOwner) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(other.hwnd())) << "windows start hidden";
    // ShowWindow returns whether the window was visible before, not whether the call worked, so
    // FALSE is the right answer to this first showing.
    EXPECT_FALSE(ShowWindow(other.hwnd(), SW_SHOWNORMAL)) << "it was hidden before";
    EXPECT_TRUE(IsWindowVisible(other.hwnd()));
    EXPECT_TRUE(IsWindowVisible(other.child()));
    EXPECT_TRUE(ShowWindow(other.hwnd(), SW_HIDE)) << "it was visible before";
    EXPECT_FALSE(IsWindowVisible(other.hwnd()));
    EXPECT_FALSE(IsWindowVisible(other.child())) << "a child of a hidden window is not visible";
    // SWP_NOSIZE makes the two zeros for width and height count for nothing, while SWP_SHOWWINDOW
    // makes the hidden window visible as part of the move.
    EXPECT_TRUE(SetWindowPos(other.hwnd(), HWND_BOTTOM, 200, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(other.hwnd()));

    // Our own window goes to the front first, so that the peer's window taking over is a real
    // change.
    ASSERT_TRUE(SetForegroundWindow(report.hwnd()));
    EXPECT_EQ(GetForegroundWindow(), report.hwnd());
    ASSERT_TRUE(SetForegroundWindow(other.hwnd()));
    EXPECT_EQ(GetForegroundWindow(), other.hwnd());
    other.kill();
    EXPECT_EQ(GetForegroundWindow(), nullptr) << "a foreground window that is gone is no foreground window";
    // hwnd() still gives the old handle here, since kill() resets the pid but not the window.
    EXPECT_FALSE(SetForegroundWindow(other.hwnd()));
}

TEST_F(MessagesTest, VolumeIsSharedByTheDesktopAndChangesReachOtherProcesses) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    // The low 16 bits hold the left channel and the high 16 bits the right, so 0xFFFF0000 is a
    // silent left and a full right channel.
    for (DWORD volume : {0x12345678u, 0x0u, 0xFFFF0000u}) {
        ASSERT_EQ(waveOutSetVolume(nullptr, volume), MMSYSERR_NOERROR);
        // Starts as 1, which is none of the volumes set, so a call that left it untouched would be
        // noticed even in the round for 0.
        DWORD read = 1;
        ASSERT_EQ(waveOutGetVolume(nullptr, &read), MMSYSERR_NOERROR);
        EXPECT_EQ(read, volume);
        // The peer learns of the change on its own and reports it back, so the test pumps until
        // that report comes. The three volumes differ, so a report from an earlier round cannot be
        // taken for this one.
        EXPECT_TRUE(report.pumpUntil([&] {
            for (const Received& r : report.of(PEER_SAW)) {
                if (r.wParam == PEER_VOLUME && static_cast<DWORD>(r.lParam) == volume) {
                    return true;
                }
            }
            return false;
        })) << std::hex
            << volume;
    }
    DWORD unused = 0;
    EXPECT_EQ(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(1), &unused), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(1), 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
}

// Has the peer post the message to hwnd; once the send returns, the message waits in hwnd's queue.
bool peerPosts(const Peer& other, HWND hwnd, UINT message) {
    return SendMessageA(other.hwnd(), PEER_POSTTO, reinterpret_cast<WPARAM>(hwnd), message) == TRUE;
}

TEST_F(MessagesTest, PostingProcessNamesThePosterOfTheMessageLastTaken) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    const DWORD peerPid = static_cast<DWORD>(other.pid());
    const DWORD ownPid = GetCurrentProcessId();
    ASSERT_NE(peerPid, ownPid);
    RecordingWindow own(uniqueName("Posted"));
    // The posts alternate between the peer, this process and the peer again, so the expected id
    // changes with each message taken and an outdated one would show.
    ASSERT_TRUE(peerPosts(other, own.hwnd(), WM_USER + 60));
    ASSERT_TRUE(PostMessageA(own.hwnd(), WM_USER + 61, 0, 0));
    ASSERT_TRUE(peerPosts(other, own.hwnd(), WM_USER + 62));

    MSG msg{};
    // Asking for own's messages alone leaves aside whatever waits for the fixture's report window
    // in the same queue.
    ASSERT_TRUE(PeekMessageA(&msg, own.hwnd(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 60);
    EXPECT_EQ(platform::PostingProcess(), peerPid);
    // This shows message 61, which this process posted, yet the poster has to remain the peer,
    // whose message 60 was the last one removed.
    ASSERT_TRUE(PeekMessageA(&msg, own.hwnd(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 61);
    EXPECT_EQ(platform::PostingProcess(), peerPid) << "a message only peeked at was not taken";
    ASSERT_GT(GetMessageA(&msg, own.hwnd(), 0, 0), 0);
    EXPECT_EQ(msg.message, WM_USER + 61);
    EXPECT_EQ(platform::PostingProcess(), ownPid);
    ASSERT_GT(GetMessageA(&msg, own.hwnd(), 0, 0), 0);
    EXPECT_EQ(msg.message, WM_USER + 62);
    EXPECT_EQ(platform::PostingProcess(), peerPid);
}

// Who a hook ('H') and the window procedure ('P') were told posted each message of the window they saw.
struct PosterSeen {
    char by;
    UINT message;
    DWORD poster;
    bool operator==(const PosterSeen&) const = default;
};
// Globals, since the hook and the procedure are plain functions with no pointer to the test. Both
// run on the test's thread, so they share the list without a lock.
std::vector<PosterSeen> postersSeen;
HWND posterWindow = nullptr;

LRESULT CALLBACK posterHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // The hook is called for the whole thread, so messages taken for other windows, such as the
    // fixture's, are filtered out here.
    if (msg->hwnd == posterWindow) {
        postersSeen.push_back({'H', msg->message, platform::PostingProcess()});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK posterProc(HWND, UINT message, WPARAM, LPARAM) {
    // DestroyWindow at the end of the test brings WM_DESTROY here, which nobody posted and which
    // would add a seventh entry.
    if (message != WM_DESTROY) {
        postersSeen.push_back({'P', message, platform::PostingProcess()});
    }
    return 0;
}

TEST_F(MessagesTest, HooksAndTheWindowProcedureSeeThePosterOfTheMessageAtHand) {
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    const DWORD peerPid = static_cast<DWORD>(other.pid());
    const DWORD ownPid = GetCurrentProcessId();
    postersSeen.clear();
    posterWindow = platform::CreateLayerWindow(uniqueName("Poster").c_str(), "", nullptr, 0, &posterProc);
    ASSERT_NE(posterWindow, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &posterHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);

    // Posters alternate, and one round of the pump takes all three.
    ASSERT_TRUE(peerPosts(other, posterWindow, WM_USER + 70));
    ASSERT_TRUE(PostMessageA(posterWindow, WM_USER + 71, 0, 0));
    ASSERT_TRUE(peerPosts(other, posterWindow, WM_USER + 72));
    // Taking the three messages in one call is the point of the test: if the poster were noted
    // once for the whole round, the six entries would carry the same id.
    EXPECT_TRUE(platform::ProcessQueue());
    UnhookWindowsHookEx(hook);
    DestroyWindow(posterWindow);
    posterWindow = nullptr;

    // For each message the hook's entry stands before the procedure's, because the hook runs as
    // the message is taken and the procedure when it is dispatched.
    EXPECT_EQ(postersSeen, (std::vector<PosterSeen>{{'H', WM_USER + 70, peerPid},
                                                    {'P', WM_USER + 70, peerPid},
                                                    {'H', WM_USER + 71, ownPid},
                                                    {'P', WM_USER + 71, ownPid},
                                                    {'H', WM_USER + 72, peerPid},
                                                    {'P', WM_USER + 72, peerPid}}));
}

TEST(Pump, PostingProcessIsZeroUntilTheThreadTakesAMessageAndThenItsOwnForAThreadMessage) {
    std::vector<DWORD> seen;
    // Needs a new thread, because the answer is kept for each thread and the test's own may have
    // taken messages in earlier tests.
    std::thread fresh([&] {
        seen.push_back(platform::PostingProcess());
        // With no window given, the message goes into the queue of the calling thread itself.
        PostMessageA(nullptr, WM_USER + 4, 0, 0);
        MSG msg{};
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        seen.push_back(platform::PostingProcess());
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        seen.push_back(msg.message);
        seen.push_back(platform::PostingProcess());
    });
    fresh.join();
    // The entries are, in order, the poster before anything was queued, the poster after a mere
    // peek, the number of the message removed, and its poster. The join above has to come before
    // this read.
    EXPECT_EQ(seen, (std::vector<DWORD>{0, 0, WM_USER + 4, GetCurrentProcessId()}));
}

TEST(Pump, PostedMessagesOfTheThreadComeOutOfGetMessageInOrderThenQuit) {
    ASSERT_TRUE(desktopIsPrivate);
    RecordingWindow own(uniqueName("Pump"));
    ASSERT_TRUE(PostMessageA(own.hwnd(), WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 2, 0)) << "a thread message";
    ASSERT_TRUE(PostMessageA(own.hwnd(), WM_USER + 3, 3, 0));
    // The 7 comes out as the wParam of WM_QUIT. GetMessageA returns 0 for that message, which ends
    // the loop below.
    PostQuitMessage(7);

    MSG msg{};
    // The filter reaches past the two messages ahead of this one, and PM_NOREMOVE leaves it in its
    // place, so the order checked later is not disturbed.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE)) << "filtered peek";
    EXPECT_EQ(msg.wParam, 3u);
    std::vector<UINT> order;
    // Compares with > 0 because GetMessageA can also return -1 for an error, which would keep a
    // plain truth test looping.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        order.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    ASSERT_EQ(own.received().size(), 2u) << "the thread message has no window to go to";
    // The loop has taken WM_QUIT along with the rest, and the quit is not reported a second time.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Pump, SendFromAnotherThreadWaitsForTheOwnerThread) {
    RecordingWindow own(uniqueName("Threads"));
    // Starts as -1, which the window does not answer here, so a send that set no result would
    // show.
    LRESULT result = -1;
    std::thread sender([&] { result = SendMessageA(own.hwnd(), WM_USER + 9, 5, 6); });
    // The sender is blocked until this thread handles its message, so the pumping has to come
    // before the join. Joining first would leave each thread waiting for the other.
    EXPECT_TRUE(own.pumpUntil([&] { return !own.of(WM_USER + 9).empty(); }));
    sender.join();
    EXPECT_EQ(result, WM_USER + 9);
    EXPECT_EQ(own.of(WM_USER + 9).at(0).wParam, 5u);
}

} // namespace
