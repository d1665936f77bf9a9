// The wire between processes: one SOCK_SEQPACKET packet per request or reply, the calls that carry them to
// another process's endpoint, and the serving of one request in this process.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <vector>

namespace platform::detail {

// Requests between processes: one SOCK_SEQPACKET packet each, a fixed header followed by up to two texts.
enum class Op : uint32_t {
    Post = 1,
    Send,
    FindWindow,
    DlgItem,
    WindowInfo,
    Show,
    SetPos,
    Foreground,
    GetText,
    HookInstall,
    HookRemove,
    VolumeChanged,
};

constexpr uint32_t RequestMagic = 0x54756e31; // "Tun1"
constexpr uint32_t ReplyMagic = 0x54756e32;
constexpr size_t MaxText = 4096;
constexpr size_t MaxPacket = 16384;
// In Request::Reserved: the sender wants no answer.
constexpr uint32_t FlagNoReply = 1;

struct Request {
    uint32_t Magic = RequestMagic;
    Op Operation = Op::Post;
    uint32_t Message = 0;
    uint32_t TextLength1 = 0;
    uint32_t TextLength2 = 0;
    uint32_t Reserved = 0;
    uint32_t Serial = 0; // set by WriteRequest; the reply carries it back
    uint32_t Padding = 0;
    uint64_t Hwnd = 0;
    uint64_t WParam = 0;
    int64_t LParam = 0;
    int64_t Args[6] = {};
};

struct Reply {
    uint32_t Magic = ReplyMagic;
    int32_t Error = 0; // errno of a failure, 0 on success
    int64_t Result = 0;
    int64_t Values[4] = {};
    uint32_t TextLength = 0;
    uint32_t Serial = 0; // the request's
};

// The socket of pid's endpoint on the desktop, and its address (false when the path is too long).
std::string EndpointPath(pid_t pid);
bool FillAddress(const std::string& path, sockaddr_un& address);
// Who is at the other end of a connection.
bool PeerCredentials(int fd, ucred& credentials);

// One request to the process pid over a kept connection, waiting at most timeoutMs for the answer.
// False when the process cannot be reached or does not answer in time (the error is set).
bool CallProcess(pid_t pid, const Request& request, std::string_view text1, std::string_view text2,
                 Reply& reply, std::string* replyText, int timeoutMs);

// A request that wants no answer, on a connection of its own; never waits for the receiver.
bool NotifyProcess(pid_t pid, const Request& request);

// A new connection to pid's endpoint (non-blocking, close-on-exec), checked to be served by pid itself
// under our user; -1 when it cannot be made (a stale endpoint is removed).
int ConnectProcess(pid_t pid, int timeoutMs);
// Writes one request with a fresh serial; returns the serial, 0 when it could not be written.
uint32_t WriteRequest(int fd, const Request& request, std::string_view text1, std::string_view text2);
// Reads the answer to the request with that serial from fd, waiting until deadlineMs (monotonic): 1 done,
// 0 timed out, -1 connection unusable (lost, or a packet that is no answer to that request).
int ReadReply(int fd, uint32_t serial, Reply& reply, std::string* replyText, uint64_t deadlineMs);
bool WriteReply(int fd, const Reply& reply, std::string_view text);

// The packets' checks: whether size bytes at data are one well-formed request or reply. The texts point
// into data. Nothing in a packet is trusted before these say so.
bool ParseRequest(const char* data, size_t size, Request& request, std::string_view& text1,
                  std::string_view& text2);
bool ParseReply(const char* data, size_t size, Reply& reply, std::string_view& text);

// Drops the kept connections to processes that have left the desktop (live is sorted).
void KeepOnlyConnectionsTo(const std::vector<pid_t>& live);

// How long a quick question to another process may take: the send bound, at most a second.
int QueryTimeout();

// Asks the owner of a window (handle) within timeoutMs; false when it cannot be reached.
bool AskOwner(uint64_t handle, Request request, Reply& reply, std::string* text = nullptr,
              std::string_view text1 = {}, int timeoutMs = QueryTimeout());

// Asks the owner to carry out a request; FALSE (with the owner's error) when it could not.
BOOL AskOwnerDone(uint64_t handle, const Request& request, int timeoutMs = QueryTimeout());

// Who sent a request (from the connection's peer credentials).
struct Peer {
    pid_t Pid = 0;
    uid_t Uid = 0;
};

// Serves one request on the endpoint's thread. Returns false when the connection fd has been taken over
// (a sent message answers later, from the owner's thread); otherwise reply/replyText are sent back.
bool ServeRequest(const Request& request, std::string_view text1, std::string_view text2, const Peer& peer,
                  int fd, Reply& reply, std::string& replyText);

// Reads and answers one request on a served connection (buffer holds MaxPacket + 1 bytes). False when the
// connection is done with: closed (it ended, or sent a packet that is no request) or handed to a sent
// message. Whatever a packet holds, only its own connection can end.
bool ServeConnection(int fd, const Peer& client, std::vector<char>& buffer);

} // namespace platform::detail
