// The wire between processes against packets no well-behaved process writes: each ends its own connection
// and nothing else, a posted WM_COPYDATA never reaches a window, and a reply counts only as the answer to
// its own request. (tests/fuzz/FuzzWire.cpp tries the same doors with arbitrary bytes.)
#include "platform/Wire.h"
#include "platform/Internal.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>

using platform::detail::ConnectProcess;
using platform::detail::MaxPacket;
using platform::detail::MaxText;
using platform::detail::MonotonicMs;
using platform::detail::Op;
using platform::detail::ReadReply;
using platform::detail::Reply;
using platform::detail::ReplyMagic;
using platform::detail::Request;
using platform::detail::RequestMagic;
using platform::detail::WriteRequest;

namespace {

// Writes hand-made packets to a peer process or a socket pair and checks which of them are
// accepted. Valid requests and replies are built first and then damaged in one respect each, so
// that a refusal points to that respect. Against the peer, a bad packet is sent on one connection
// while a second one, opened beforehand, must still get a correct answer. Replies are tested
// without a peer, by queueing the bytes on a socket pair and letting ReadReply judge them.
std::string Packet(const Request& header, const std::string& texts) {
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + texts;
}

// The text length counts bytes without a terminating zero and must match the text that Packet or
// WriteRequest puts after the header.
Request FindRequest(const std::string& className) {
    Request request;
    request.Operation = Op::FindWindow;
    request.Args[0] = 1; // by class
    request.TextLength1 = static_cast<uint32_t>(className.size());
    return request;
}

// True when the other side closes the connection within a generous bound.
bool EndsWithin(int fd, int limitMs) {
    // Fixed once, so that data arriving again and again cannot extend the wait.
    const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(limitMs);
    char byte = 0;
    for (;;) {
        // Received bytes are dropped, as only the end matters. Zero is an orderly close, and an
        // error such as a reset also counts as ended; EAGAIN and EINTR just mean to look again.
        ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            return true;
        }
        uint64_t now = MonotonicMs();
        if (now >= deadline) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        // The difference is above zero because of the check before it, and no more than limitMs,
        // so it fits an int.
        poll(&p, 1, static_cast<int>(deadline - now));
    }
}

// Asks pid's endpoint on fd for the window of that class; 0 when no answer came.
int64_t FindOn(int fd, const std::string& className) {
    // The serial ties the reply to this request. A serial of 0 means the request was not written,
    // so no reply is awaited.
    const uint32_t serial = WriteRequest(fd, FindRequest(className), className, {});
    Reply reply;
    if (serial == 0 || ReadReply(fd, serial, reply, nullptr, MonotonicMs() + 10000) != 1) {
        return 0;
    }
    return reply.Result;
}

TEST(Wire, APacketThatIsNoRequestEndsItsOwnConnectionAndNothingElse) {
    platform::SetSendTimeout(3000);
    RecordingWindow report(uniqueName("Report"));
    ASSERT_NE(report.hwnd(), nullptr);
    const std::string peerClass = uniqueName("Target");
    Peer other(report, peerClass, "");
    ASSERT_NE(other.hwnd(), nullptr);
    const int64_t peerWindow = static_cast<int64_t>(reinterpret_cast<uintptr_t>(other.hwnd()));

    // The undamaged request, from which the shortened packets are cut.
    const std::string good = Packet(FindRequest(peerClass), peerClass);
    Request longer = FindRequest(peerClass);
    // A 12-byte class name would now be announced as 22 bytes, so a receiver trusting the header
    // would read past the packet.
    longer.TextLength1 += 10;
    Request shorter = FindRequest(peerClass);
    shorter.TextLength1 -= 1;
    Request wrongMagic = FindRequest(peerClass);
    wrongMagic.Magic = ReplyMagic;
    Request pastLimit = FindRequest(peerClass);
    // The text sent with this header really has MaxText + 1 bytes, so the lengths agree and the
    // limit is the one thing broken.
    pastLimit.TextLength1 = static_cast<uint32_t>(MaxText + 1);
    Reply unasked;
    unasked.Serial = 1;
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"an empty packet", ""},
        {"a packet shorter than a header", good.substr(0, sizeof(Request) - 1)},
        {"the first part of a request cut in two", good.substr(0, sizeof(Request) + 2)},
        {"a text length larger than what follows", Packet(longer, peerClass)},
        {"a text length smaller than what follows", Packet(shorter, peerClass)},
        {"another magic", Packet(wrongMagic, peerClass)},
        {"a text past the limit", Packet(pastLimit, std::string(MaxText + 1, 'x'))},
        {"a packet past the limit", std::string(MaxPacket + 1, 'x')},
        {"a reply to a request nobody made",
         std::string(reinterpret_cast<const char*>(&unasked), sizeof unasked)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both connections lead to the same process and are open before the bad packet is sent.
        // They are made anew for each case, since the peer is expected to close the bad one.
        const int bystander = ConnectProcess(other.pid(), 3000);
        const int bad = ConnectProcess(other.pid(), 3000);
        ASSERT_GE(bystander, 0);
        ASSERT_GE(bad, 0);
        // MSG_NOSIGNAL turns a connection already closed by the peer into an error result instead
        // of a SIGPIPE that would end the test program. The empty packet must return 0, its own
        // size.
        ASSERT_EQ(send(bad, c.Bytes.data(), c.Bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.Bytes.size()));
        // Waiting for the close first makes sure the peer has dealt with the bad packet before the
        // bystander asks its question.
        EXPECT_TRUE(EndsWithin(bad, 10000)) << "the connection outlived its bad packet";
        EXPECT_EQ(FindOn(bystander, peerClass), peerWindow) << "another connection was harmed";
        close(bad);
        close(bystander);
        // The connections can work while the window does not, so the peer's message handling is
        // checked separately.
        ASSERT_TRUE(other.sync()) << "the peer no longer answers";
    }
}

TEST(Wire, APostedCopyDataIsRefusedAndNeverReachesTheWindow) {
    platform::SetSendTimeout(3000);
    RecordingWindow report(uniqueName("Report"));
    ASSERT_NE(report.hwnd(), nullptr);
    Peer other(report, uniqueName("Target"), "");
    ASSERT_NE(other.hwnd(), nullptr);

    // As a hostile process would write it: a pointer of its own in lParam, which the receiver would follow.
    Request post;
    post.Operation = Op::Post;
    post.Hwnd = reinterpret_cast<uintptr_t>(other.hwnd());
    post.Message = WM_COPYDATA;
    post.LParam = 0x1234;
    const int fd = ConnectProcess(other.pid(), 3000);
    ASSERT_GE(fd, 0);
    const uint32_t serial = WriteRequest(fd, post, {}, {});
    ASSERT_NE(serial, 0u);
    Reply reply;
    // The refusal is a proper reply: ReadReply succeeds with 1, and the reason stands in the Error
    // field.
    ASSERT_EQ(ReadReply(fd, serial, reply, nullptr, MonotonicMs() + 10000), 1);
    EXPECT_EQ(reply.Error, EINVAL);
    close(fd);
    EXPECT_TRUE(other.sync()) << "the peer took the post";

    // The ordinary call must refuse as well, even with a null lParam, so the message number alone
    // decides.
    EXPECT_FALSE(PostMessageA(other.hwnd(), WM_COPYDATA, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(EINVAL));
    EXPECT_FALSE(PostMessageA(report.hwnd(), WM_COPYDATA, 0, 0)) << "nor to a window of this process";
    EXPECT_EQ(GetLastError(), DWORD(EINVAL));
    // The condition holds from the start; the call is there to give a wrongly queued message its
    // chance to be recorded before the list is checked.
    EXPECT_TRUE(report.pumpUntil([] { return true; }));
    EXPECT_TRUE(report.of(WM_COPYDATA).empty());
}

// The valid reply has serial 7, result 42 and the two-byte text "ok". Awaiting 7 gives 1, while
// awaiting 8 or 0 gives -1 for the very same bytes.
TEST(Wire, AReplyCountsOnlyAsTheAnswerToItsOwnRequest) {
    Reply answer;
    answer.Serial = 7;
    answer.Result = 42;
    answer.TextLength = 2;
    const std::string good = std::string(reinterpret_cast<const char*>(&answer), sizeof answer) + "ok";
    Reply lying = answer;
    // Announces three bytes of text where two follow.
    lying.TextLength = 3;
    // Has the size of a reply but the magic of a request, so the size cannot be what gives it
    // away.
    Reply request;
    request.Magic = RequestMagic;
    const struct {
        const char* Name;
        std::string Bytes;
        uint32_t Awaited;
        int Expected;
    } cases[] = {
        {"the answer", good, 7, 1},
        {"an answer to another request", good, 8, -1},
        {"a reply to a request nobody made", good, 0, -1},
        {"a reply cut short", good.substr(0, sizeof answer - 1), 7, -1},
        {"a text length that lies", std::string(reinterpret_cast<const char*>(&lying), sizeof lying) + "ok",
         7, -1},
        {"a request in its place", std::string(reinterpret_cast<const char*>(&request), sizeof request), 7,
         -1},
        {"an empty packet", "", 7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int pair[2];
        // SOCK_SEQPACKET keeps packet boundaries, so a short or empty packet arrives as such
        // instead of being joined with other bytes. The packet is queued before ReadReply runs, so
        // no second thread is needed.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
        ASSERT_EQ(send(pair[1], c.Bytes.data(), c.Bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.Bytes.size()));
        Reply reply;
        std::string text;
        EXPECT_EQ(ReadReply(pair[0], c.Awaited, reply, &text, MonotonicMs() + 10000), c.Expected);
        // Result and text are checked for the accepted reply alone; for a refused one nothing is
        // expected of them.
        if (c.Expected == 1) {
            EXPECT_EQ(reply.Result, 42);
            EXPECT_EQ(text, "ok");
        }
        close(pair[0]);
        close(pair[1]);
    }
}

} // namespace
