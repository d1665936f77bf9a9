// The desktop folder's checks and the refusal of peers of another user.
#include "platform/Internal.h"
#include "platform/Wire.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {
bool forkedChild = false;
} // namespace

// LeakSanitizer's check at exit waits for allocator locks that other threads held at the fork, so a forked
// child of this threaded process would hang in it under the sanitizers; the child is not checked.
extern "C" int __lsan_is_turned_off() {
    return forkedChild ? 1 : 0;
}

namespace {

constexpr uid_t Nobody = 65534;

TEST(DesktopFolder, IsCreatedPrivateAndRefusedWhenOthersCouldEnterIt) {
    std::string base = scratchFolder() + "/" + uniqueName("folders");
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);

    std::string fresh = base + "/fresh";
    EXPECT_EQ(platform::PrepareDesktopFolder(fresh), 0);
    struct stat st {};
    ASSERT_EQ(lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(platform::PrepareDesktopFolder(fresh), 0) << "an existing good folder is used again";

    std::string open = base + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    EXPECT_EQ(platform::PrepareDesktopFolder(open), EPERM);

    std::string link = base + "/link";
    ASSERT_EQ(symlink(fresh.c_str(), link.c_str()), 0);
    EXPECT_EQ(platform::PrepareDesktopFolder(link), ENOTDIR) << "a link could be turned elsewhere";

    std::string file = base + "/file";
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    EXPECT_EQ(platform::PrepareDesktopFolder(file), ENOTDIR);

    EXPECT_EQ(platform::PrepareDesktopFolder(base + "/missing/deeper"), ENOENT);

    if (geteuid() == 0) {
        std::string foreign = base + "/foreign";
        ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(chown(foreign.c_str(), Nobody, Nobody), 0);
        EXPECT_EQ(platform::PrepareDesktopFolder(foreign), EPERM);
    }
}

TEST(DesktopFolder, FollowsTheRuntimeFolder) {
    EXPECT_EQ(platform::DesktopFolderPath(), testDesktop().RuntimeFolder() + "/tunaria");
}

TEST(PeerCredentials, OnlyTheSameUserIsServed) {
    EXPECT_TRUE(platform::PeerAllowed(geteuid()));
    EXPECT_FALSE(platform::PeerAllowed(geteuid() + 1));
    EXPECT_FALSE(platform::PeerAllowed(Nobody == geteuid() ? 0 : Nobody));
}

// A child posts to our window over a raw connection, once as another user and once as our own; only the
// second message may arrive.
TEST(PeerCredentials, APeerOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    RecordingWindow own(uniqueName("Guarded"));
    ASSERT_NE(own.hwnd(), nullptr);
    std::string endpoint = platform::DesktopFolderPath() + "/" + std::to_string(getpid()) + ".sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(endpoint.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, endpoint.c_str(), endpoint.size() + 1);

    auto attempt = [&](bool otherUser, UINT message) {
        platform::detail::Request request;
        request.Operation = platform::detail::Op::Post;
        request.Hwnd = reinterpret_cast<uintptr_t>(own.hwnd());
        request.Message = message;
        pid_t child = fork();
        if (child == 0) {
            // Only async-signal-safe calls from here: the parent has threads.
            if (otherUser) {
                // Effective user nobody (what the peer credentials show), file access still as root so the
                // private desktop folder can be entered at all.
                if (seteuid(Nobody) != 0) {
                    _exit(3);
                }
                setfsuid(0);
            }
            int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
            if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                _exit(4);
            }
            if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request)) {
                _exit(5); // refused before it could even send
            }
            char answer[512];
            ssize_t n = recv(fd, answer, sizeof answer, 0);
            _exit(n > 0 ? 0 : 6); // 6: the connection was closed without an answer
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    int refused = attempt(true, WM_USER + 77);
    EXPECT_TRUE(refused == 5 || refused == 6) << refused;
    EXPECT_EQ(attempt(false, WM_USER + 78), 0) << "the same request as our own user is served";

    ASSERT_TRUE(own.pumpUntil([&] { return !own.of(WM_USER + 78).empty(); }));
    EXPECT_TRUE(own.of(WM_USER + 77).empty());
}

size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// A session talks to many processes that come and go (a player per track): nothing kept for one outlives it.
TEST(KeptConnections, GoWithTheProcessesTheyLeadTo) {
    platform::SetSendTimeout(3000);
    RecordingWindow report(uniqueName("Report"));
    ASSERT_NE(report.hwnd(), nullptr);
    std::string peerClass = uniqueName("Passing");
    auto talkToOneAndEndIt = [&] {
        Peer other(report, peerClass, "");
        ASSERT_NE(other.hwnd(), nullptr);
        EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), other.hwnd());
        EXPECT_TRUE(IsWindow(other.hwnd()));
        EXPECT_TRUE(PostMessageA(other.hwnd(), PeerReportedFirst, 0, 0));
        EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, 40, 2), 42);
        EXPECT_TRUE(other.quit()) << "the peer ends by itself and takes its endpoint with it";
    };
    talkToOneAndEndIt(); // whatever the layer keeps for good exists from here on
    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), nullptr);
    const size_t before = openDescriptors();

    constexpr size_t Rounds = 8;
    for (size_t i = 0; i < Rounds; ++i) {
        talkToOneAndEndIt();
    }
    EXPECT_EQ(FindWindowA(peerClass.c_str(), nullptr), nullptr); // a lookup lists the desktop's processes
    // The endpoint thread closes the connections the peers made to us as it sees them go.
    EXPECT_TRUE(report.pumpUntil([&] { return openDescriptors() <= before + 2; }))
        << openDescriptors() << " descriptors open, " << before << " before " << Rounds
        << " peers came and went";
}

// Whether no thread of the process is running or waiting to run.
bool AllThreadsAsleep(pid_t pid) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        std::getline(in, line);
        const size_t paren = line.rfind(')');
        if (paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] == 'R') {
            return false;
        }
    }
    return true;
}

// The lowest descriptor number a process does not use: the next one it would get.
int lowestFreeDescriptor(pid_t pid) {
    std::set<int> used;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        used.insert(std::stoi(entry.path().filename().string()));
    }
    int free = 0;
    while (used.count(free) != 0) {
        ++free;
    }
    return free;
}

// Out of descriptors, an endpoint cannot take a new connection off its queue. It waits for descriptors to
// come free instead of spinning, and serves the connection once they have.
TEST(Endpoint, OutOfDescriptorsItWaitsAndServesTheConnectionLater) {
    platform::SetSendTimeout(3000);
    RecordingWindow report(uniqueName("Report"));
    ASSERT_NE(report.hwnd(), nullptr);
    std::string peerClass = uniqueName("Starved");
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    ASSERT_TRUE(other.sync()); // idle from here on

    rlimit old{};
    ASSERT_EQ(prlimit(other.pid(), RLIMIT_NOFILE, nullptr, &old), 0);
    rlimit starved = old;
    starved.rlim_cur = static_cast<rlim_t>(lowestFreeDescriptor(other.pid()));
    ASSERT_EQ(prlimit(other.pid(), RLIMIT_NOFILE, &starved, nullptr), 0);
    int fd = platform::detail::ConnectProcess(other.pid(), 3000); // queued: the peer cannot accept it
    ASSERT_GE(fd, 0);

    // The connection woke the endpoint; it tries, fails for want of a descriptor and goes to sleep, where a
    // spinning endpoint would stay running. Looked at a bounded number of times.
    bool asleep = AllThreadsAsleep(other.pid());
    for (int look = 0; look < 1000 && !asleep; ++look) {
        poll(nullptr, 0, 10);
        asleep = AllThreadsAsleep(other.pid());
    }
    EXPECT_TRUE(asleep) << "the endpoint spins while the connection waits";

    ASSERT_EQ(prlimit(other.pid(), RLIMIT_NOFILE, &old, nullptr), 0);
    platform::detail::Request request;
    request.Operation = platform::detail::Op::FindWindow;
    request.Args[0] = 1; // by class
    const uint32_t serial = platform::detail::WriteRequest(fd, request, peerClass, {});
    ASSERT_NE(serial, 0u);
    platform::detail::Reply reply;
    const uint64_t deadline = platform::detail::MonotonicMs() + 10000;
    EXPECT_EQ(platform::detail::ReadReply(fd, serial, reply, nullptr, deadline), 1)
        << "the queued connection is served";
    EXPECT_EQ(reply.Result, reinterpret_cast<int64_t>(other.hwnd()));
    close(fd);
}

// A child forked from a process with an endpoint (to run something, say) and ending through exit() runs the
// exit handlers it inherited: they must leave the parent's endpoint alone.
TEST(Endpoint, AForkedChildThatExitsLeavesTheParentsEndpointAlone) {
    platform::SetSendTimeout(3000);
    RecordingWindow report(uniqueName("Report"));
    ASSERT_NE(report.hwnd(), nullptr);
    std::string endpoint = platform::DesktopFolderPath() + "/" + std::to_string(getpid()) + ".sock";
    struct stat st {};
    ASSERT_EQ(lstat(endpoint.c_str(), &st), 0);

    std::fflush(nullptr); // nothing buffered is written twice
    pid_t child = fork();
    if (child == 0) {
        forkedChild = true;
        std::exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    if (!WaitForExit(child, 10000, &status)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the child hung in exit()";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(lstat(endpoint.c_str(), &st), 0) << "the endpoint's socket file is still there";
    Peer other(report, uniqueName("AfterFork"), ""); // it reports to our window through our endpoint
    ASSERT_NE(other.hwnd(), nullptr);
    EXPECT_EQ(SendMessageA(other.hwnd(), PEER_ECHO, 1, 2), 3);
}

} // namespace
