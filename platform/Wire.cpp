// Talking to another process: its endpoint's address, connections kept to it, the packets of a request and
// its reply, and the questions the window calls put to a window's owner.
#include "platform/Wire.h"
#include "platform/Desktop.h"
#include "platform/Internal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::detail {

namespace {

// Connections kept to other processes at most; the least recently used goes first.
constexpr size_t MaxKeptConnections = 64;
// An endpoint that refuses connections for this long belongs to a process that is gone.
constexpr time_t StaleSeconds = 2;

// The bound on SendMessageA and on every wait for another process (platform::SetSendTimeout).
std::atomic<DWORD>& SendBound() {
    static std::atomic<DWORD>* bound = new std::atomic<DWORD>{[] {
        const char* text = std::getenv("TUNARIA_SEND_TIMEOUT_MS");
        long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        return value > 0 ? static_cast<DWORD>(value) : DWORD{3000};
    }()}; // outlives every exit handler that might still look at it
    return *bound;
}

// Kept connections to other processes, one per process, used one request at a time. An entry may leave the
// map while a call still uses it; its descriptor is closed when the last holder lets go.
struct KeptConnection {
    std::mutex Mutex;
    int Fd = -1;
    uint64_t LastUse = 0; // under KeptMutex

    KeptConnection() = default;
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;
    ~KeptConnection() {
        if (Fd >= 0) {
            close(Fd);
        }
    }
};

using KeptMap = std::map<pid_t, std::shared_ptr<KeptConnection>>;

std::mutex KeptMutex;
KeptMap* Kept = new KeptMap;
uint64_t KeptUses = 0;

std::shared_ptr<KeptConnection> KeptConnectionTo(pid_t pid) {
    std::shared_ptr<KeptConnection> evicted; // closed after the lock is released
    std::lock_guard lock(KeptMutex);
    auto& slot = (*Kept)[pid];
    if (!slot) {
        slot = std::make_shared<KeptConnection>();
    }
    slot->LastUse = ++KeptUses;
    std::shared_ptr<KeptConnection> connection = slot;
    if (Kept->size() > MaxKeptConnections) {
        auto oldest = std::min_element(Kept->begin(), Kept->end(), [](const auto& a, const auto& b) {
            return a.second->LastUse < b.second->LastUse;
        });
        evicted = std::move(oldest->second);
        Kept->erase(oldest);
    }
    return connection;
}

// Drops the entry of pid unless it has been replaced meanwhile.
void ForgetConnection(pid_t pid, const std::shared_ptr<KeptConnection>& connection) {
    std::lock_guard lock(KeptMutex);
    auto it = Kept->find(pid);
    if (it != Kept->end() && it->second == connection) {
        Kept->erase(it);
    }
}

} // namespace

std::string EndpointPath(pid_t pid) {
    return DesktopFolderPath() + "/" + std::to_string(pid) + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerCredentials(int fd, ucred& credentials) {
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials;
}

// Drops the entries of processes that have left the desktop (live is sorted).
void KeepOnlyConnectionsTo(const std::vector<pid_t>& live) {
    std::vector<std::shared_ptr<KeptConnection>> dropped; // closed after the lock is released
    std::lock_guard lock(KeptMutex);
    for (auto it = Kept->begin(); it != Kept->end();) {
        if (std::binary_search(live.begin(), live.end(), it->first)) {
            ++it;
        } else {
            dropped.push_back(std::move(it->second));
            it = Kept->erase(it);
        }
    }
}

int ConnectProcess(pid_t pid, int timeoutMs) {
    if (int error = CheckedDesktop(); error != 0) {
        SetErrorCode(error);
        return -1;
    }
    std::string path = EndpointPath(pid);
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        SetErrorCode(ENAMETOOLONG);
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetErrorCode(errno);
        return -1;
    }
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    while (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN && MonotonicMs() < deadline) {
            usleep(1000); // its backlog is full; it is busy, not gone
            continue;
        }
        if (error == ECONNREFUSED) {
            // Nobody listens: the process has ended. Clear the endpoint away unless it was made just now.
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0 && time(nullptr) - st.st_mtime >= StaleSeconds) {
                unlink(path.c_str());
            }
        }
        close(fd);
        SetErrorCode(error == ECONNREFUSED || error == ENOENT ? ESRCH
                                                              : (error == EAGAIN ? ETIMEDOUT : error));
        return -1;
    }
    ucred credentials{};
    if (!PeerCredentials(fd, credentials) || !PeerAllowed(credentials.uid) || credentials.pid != pid) {
        close(fd);
        SetErrorCode(EPERM);
        return -1;
    }
    return fd;
}

uint32_t WriteRequest(int fd, const Request& request, std::string_view text1, std::string_view text2) {
    if (text1.size() > MaxText || text2.size() > MaxText) {
        SetErrorCode(E2BIG);
        return 0;
    }
    static std::atomic<uint32_t> serials{0};
    Request header = request;
    header.Magic = RequestMagic;
    header.TextLength1 = static_cast<uint32_t>(text1.size());
    header.TextLength2 = static_cast<uint32_t>(text2.size());
    header.Padding = 0;
    do {
        header.Serial = ++serials;
    } while (header.Serial == 0);
    std::string packet(reinterpret_cast<const char*>(&header), sizeof header);
    packet.append(text1);
    packet.append(text2);
    if (send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) {
        SetErrorCode(errno);
        return 0;
    }
    return header.Serial;
}

bool ParseRequest(const char* data, size_t size, Request& request, std::string_view& text1,
                  std::string_view& text2) {
    if (size < sizeof request || size > MaxPacket) {
        return false;
    }
    std::memcpy(&request, data, sizeof request);
    size_t texts = size - sizeof request;
    if (request.Magic != RequestMagic || request.TextLength1 > MaxText || request.TextLength2 > MaxText ||
        size_t{request.TextLength1} + request.TextLength2 != texts) {
        return false;
    }
    text1 = std::string_view(data + sizeof request, request.TextLength1);
    text2 = std::string_view(data + sizeof request + request.TextLength1, request.TextLength2);
    return true;
}

bool ParseReply(const char* data, size_t size, Reply& reply, std::string_view& text) {
    if (size < sizeof reply || size > MaxPacket) {
        return false;
    }
    std::memcpy(&reply, data, sizeof reply);
    size_t length = size - sizeof reply;
    if (reply.Magic != ReplyMagic || reply.TextLength != length || length > MaxText) {
        return false;
    }
    text = std::string_view(data + sizeof reply, length);
    return true;
}

int ReadReply(int fd, uint32_t serial, Reply& reply, std::string* replyText, uint64_t deadlineMs) {
    thread_local std::vector<char> buffer(MaxPacket + 1); // one per thread, not one per answer
    for (;;) {
        ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            std::string_view text;
            if (!ParseReply(buffer.data(), static_cast<size_t>(n), reply, text) || reply.Serial != serial) {
                return -1; // the other side has lost track of the conversation: so does this connection
            }
            if (replyText != nullptr) {
                replyText->assign(text);
            }
            return 1;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return -1;
        }
        uint64_t now = MonotonicMs();
        if (now >= deadlineMs) {
            return 0;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(deadlineMs - now));
    }
}

bool WriteReply(int fd, const Reply& reply, std::string_view text) {
    Reply header = reply;
    header.Magic = ReplyMagic;
    header.TextLength = static_cast<uint32_t>(std::min(text.size(), MaxText));
    std::string packet(reinterpret_cast<const char*>(&header), sizeof header);
    packet.append(text.substr(0, header.TextLength));
    return send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(packet.size());
}

bool CallProcess(pid_t pid, const Request& request, std::string_view text1, std::string_view text2,
                 Reply& reply, std::string* replyText, int timeoutMs) {
    std::shared_ptr<KeptConnection> connection = KeptConnectionTo(pid);
    std::lock_guard lock(connection->Mutex);
    // Whatever went wrong, the connection is closed by now; the entry goes too.
    auto fail = [&](int error) {
        ForgetConnection(pid, connection);
        SetErrorCode(error);
        return false;
    };
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = connection->Fd >= 0;
        if (!reused) {
            connection->Fd = ConnectProcess(pid, timeoutMs);
            if (connection->Fd < 0) {
                ForgetConnection(pid, connection); // ConnectProcess has said why
                return false;
            }
        }
        if (uint32_t serial = WriteRequest(connection->Fd, request, text1, text2)) {
            int got = ReadReply(connection->Fd, serial, reply, replyText, deadline);
            if (got == 1) {
                return true;
            }
            close(connection->Fd);
            connection->Fd = -1;
            if (got == 0) {
                return fail(ETIMEDOUT); // the answer may still come: never read a stale one later
            }
        } else {
            close(connection->Fd);
            connection->Fd = -1;
        }
        // A kept connection the other side has let go of: try once more on a new one.
        if (!reused) {
            return fail(ECONNRESET);
        }
    }
    return fail(ECONNRESET);
}

bool NotifyProcess(pid_t pid, const Request& request) {
    int fd = ConnectProcess(pid, 100);
    if (fd < 0) {
        return false;
    }
    Request header = request;
    header.Reserved |= FlagNoReply;
    bool sent = WriteRequest(fd, header, {}, {}) != 0;
    close(fd);
    return sent;
}

int QueryTimeout() {
    return static_cast<int>(std::min<DWORD>(SendBound().load(), 1000));
}

bool AskOwner(uint64_t handle, Request request, Reply& reply, std::string* text, std::string_view text1,
              int timeoutMs) {
    request.Hwnd = handle;
    return CallProcess(HandleOwner(handle), request, text1, {}, reply, text, timeoutMs);
}

BOOL AskOwnerDone(uint64_t handle, const Request& request, int timeoutMs) {
    Reply reply;
    if (!AskOwner(handle, request, reply, nullptr, {}, timeoutMs)) {
        return FALSE;
    }
    if (reply.Error != 0) {
        SetErrorCode(reply.Error);
        return FALSE;
    }
    return TRUE;
}

} // namespace platform::detail

using namespace platform::detail;

namespace platform {

void SetSendTimeout(DWORD milliseconds) {
    SendBound() = milliseconds;
}

DWORD SendTimeout() {
    return SendBound().load();
}

DWORD CopyDataLimit() {
    return static_cast<DWORD>(MaxText);
}

} // namespace platform
