// Private to the layer: handles, the wire format between processes, the desktop endpoint.
#pragma once

#include "platform/Hooks.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform::detail {

void setLastError(int error);

// A handle is the owner's process id in the high 32 bits and a per-process counter in the low ones, so any
// process can tell whom to ask about it; the owner checks that it really holds it.
uint64_t newHandle();
inline uint64_t handleValue(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <class H> H toHandle(uint64_t value) {
    return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}
inline pid_t handleOwner(uint64_t value) {
    return static_cast<pid_t>(value >> 32);
}

pid_t currentTid();
uint64_t monotonicMs();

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

struct Request {
    uint32_t magic = RequestMagic;
    Op op = Op::Post;
    uint32_t message = 0;
    uint32_t textLength1 = 0;
    uint32_t textLength2 = 0;
    uint32_t reserved = 0;
    uint64_t hwnd = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    int64_t args[6] = {};
};

struct Reply {
    uint32_t magic = ReplyMagic;
    int32_t error = 0; // errno of a failure, 0 on success
    int64_t result = 0;
    int64_t values[4] = {};
    uint32_t textLength = 0;
    uint32_t reserved = 0;
};

// One request to the process pid over a kept connection, waiting at most timeoutMs for the answer.
// False when the process cannot be reached or does not answer in time (the error is set).
bool callProcess(pid_t pid, const Request& request, std::string_view text1, std::string_view text2,
                 Reply& reply, std::string* replyText, int timeoutMs);

// A request that wants no answer, on a connection of its own; never waits for the receiver.
bool notifyProcess(pid_t pid, const Request& request);

// A new connection to pid's endpoint (non-blocking, close-on-exec), checked to be served by pid itself
// under our user; -1 when it cannot be made (a stale endpoint is removed).
int connectProcess(pid_t pid, int timeoutMs);
bool writeRequest(int fd, const Request& request, std::string_view text1, std::string_view text2);
// Reads one answer from fd, waiting until deadlineMs (monotonic); 1 done, 0 timed out, -1 connection lost.
int readReply(int fd, Reply& reply, std::string* replyText, uint64_t deadlineMs);
bool writeReply(int fd, const Reply& reply, std::string_view text);

// Every other process with an endpoint on the desktop, in ascending order of process id.
std::vector<pid_t> desktopPeers();

// Starts this process's endpoint and its serving thread (once); false when the desktop cannot be used.
bool ensureEndpoint();
std::string desktopFile(const char* name);

// Has the endpoint's thread call removeHooksOf(pid) once that process has ended.
void watchProcessExit(pid_t pid);

// Who sent a request (from the connection's peer credentials).
struct Peer {
    pid_t pid = 0;
    uid_t uid = 0;
};

// Serves one request on the endpoint's thread. Returns false when the connection fd has been taken over
// (a sent message answers later, from the owner's thread); otherwise reply/replyText are sent back.
bool serveRequest(const Request& request, std::string_view text1, std::string_view text2, const Peer& peer,
                  int fd, Reply& reply, std::string& replyText);

// Hooks (Hooks.cpp).
bool installHookHere(DWORD threadId, const std::string& libraryPath, const std::string& symbol,
                     pid_t installer, uint64_t& handle, int& error);
bool removeHookHere(uint64_t handle);
void removeHooksOf(pid_t installer);
void runGetMessageHooks(MSG* msg, UINT removeFlag);

// Volume (Sound.cpp).
void volumeChanged();

} // namespace platform::detail
