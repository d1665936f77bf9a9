// The desktop folder, this process's endpoint in it, and connections to the other processes' endpoints.
#include "platform/Desktop.h"
#include "platform/Internal.h"
#include "platform/System.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace platform {

std::string desktopFolderPath() {
    static const std::string path = [] {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && runtime[0] == '/') {
            return std::string(runtime) + "/tunaria";
        }
        return "/tmp/tunaria-" + std::to_string(geteuid());
    }();
    return path;
}

int prepareDesktopFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return errno;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ENOTDIR;
    }
    // Anyone else able to enter the folder could plant sockets or read the volume; refuse it.
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        return EPERM;
    }
    return 0;
}

bool peerAllowed(uid_t peerUid) {
    return peerUid == geteuid();
}

} // namespace platform

namespace platform::detail {

namespace {

thread_local DWORD lastError = 0;

constexpr uint32_t FlagNoReply = 1;
constexpr size_t MaxServedConnections = 256;
// Out of descriptors, a pending connection cannot be taken off the queue: the listening socket stays
// readable. It is left out of the poll set this long, so the endpoint waits instead of spinning.
constexpr uint64_t AcceptPauseMs = 100;
// Connections kept to other processes at most; the least recently used goes first.
constexpr size_t MaxKeptConnections = 64;
// An endpoint that refuses connections for this long belongs to a process that is gone.
constexpr time_t StaleSeconds = 2;

int checkedDesktop() {
    static std::mutex mutex;
    static bool ready = false;
    std::lock_guard lock(mutex);
    if (ready) {
        return 0;
    }
    int error = prepareDesktopFolder(desktopFolderPath());
    ready = error == 0;
    return error;
}

std::string endpointPath(pid_t pid) {
    return desktopFolderPath() + "/" + std::to_string(pid) + ".sock";
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool peerCredentials(int fd, ucred& credentials) {
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials;
}

int pidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// This process's endpoint: a listening socket served by one background thread.
class Endpoint {
public:
    bool start() {
        owner_ = getpid();
        path_ = endpointPath(owner_);
        sockaddr_un address{};
        if (!fillAddress(path_, address)) {
            setLastError(ENAMETOOLONG);
            return false;
        }
        listenFd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (listenFd_ < 0 || wakeFd_ < 0) {
            setLastError(errno);
            return false;
        }
        unlink(path_.c_str()); // left by an earlier process with our id
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd_, 64) != 0) {
            setLastError(errno);
            return false;
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void stop() {
        // A forked child inherits this object but neither the thread nor the socket file: both are the
        // parent's.
        if (getpid() != owner_) {
            return;
        }
        stopping_ = true;
        uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
        if (thread_.joinable()) {
            thread_.join();
        }
        unlink(path_.c_str());
        close(listenFd_);
    }

    void watch(pid_t pid) {
        {
            std::lock_guard lock(watchMutex_);
            newWatches_.push_back(pid);
        }
        uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
    }

private:
    struct Connection {
        int fd;
        Peer peer;
    };
    struct Watch {
        pid_t pid;
        int fd;
    };

    void run() {
        std::vector<pollfd> fds;
        std::vector<char> buffer(MaxPacket + 1);
        while (!stopping_) {
            fds.clear();
            int timeout = -1;
            bool listening = true;
            if (acceptPausedUntil_ != 0) {
                uint64_t now = monotonicMs();
                if (now < acceptPausedUntil_) {
                    listening = false;
                    timeout = static_cast<int>(acceptPausedUntil_ - now);
                } else {
                    acceptPausedUntil_ = 0;
                }
            }
            fds.push_back({wakeFd_, POLLIN, 0});
            fds.push_back({listening ? listenFd_ : -1, POLLIN, 0}); // a negative fd is skipped by poll
            for (const Connection& c : connections_) {
                fds.push_back({c.fd, POLLIN, 0});
            }
            for (const Watch& w : watches_) {
                fds.push_back({w.fd, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), timeout) < 0) {
                continue;
            }
            bool woken = fds[0].revents != 0;
            if (woken) {
                uint64_t value = 0;
                (void)!read(wakeFd_, &value, sizeof value);
            }
            // Connections and watches first (their poll slots are in order), then newcomers.
            std::vector<int> closed;
            std::vector<pid_t> ended;
            for (size_t i = 0; i < connections_.size(); ++i) {
                if (fds[2 + i].revents != 0 && !serveOne(connections_[i], buffer)) {
                    closed.push_back(connections_[i].fd);
                }
            }
            for (size_t i = 0; i < watches_.size(); ++i) {
                if (fds[2 + connections_.size() + i].revents != 0) {
                    ended.push_back(watches_[i].pid);
                }
            }
            std::erase_if(connections_, [&](const Connection& c) {
                return std::find(closed.begin(), closed.end(), c.fd) != closed.end();
            });
            for (pid_t pid : ended) {
                removeHooksOf(pid);
                std::erase_if(watches_, [&](const Watch& w) {
                    if (w.pid != pid) {
                        return false;
                    }
                    close(w.fd);
                    return true;
                });
            }
            // The slots above match the lists as they were polled; they may grow only from here on.
            if (woken) {
                takeNewWatches();
            }
            if (fds[1].revents != 0) {
                acceptAll();
            }
        }
        for (const Connection& c : connections_) {
            close(c.fd);
        }
        for (const Watch& w : watches_) {
            close(w.fd);
        }
    }

    void acceptAll() {
        for (;;) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    acceptPausedUntil_ = monotonicMs() + AcceptPauseMs;
                }
                return;
            }
            ucred credentials{};
            if (!peerCredentials(fd, credentials) || !peerAllowed(credentials.uid)) {
                close(fd); // another user: refused without a word
                continue;
            }
            if (connections_.size() >= MaxServedConnections) {
                close(connections_.front().fd);
                connections_.erase(connections_.begin());
            }
            connections_.push_back({fd, {credentials.pid, credentials.uid}});
        }
    }

    // Reads and answers one request; false when the connection is done with (closed or handed over).
    bool serveOne(const Connection& connection, std::vector<char>& buffer) {
        ssize_t n = recv(connection.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return true;
        }
        if (n <= 0) {
            close(connection.fd);
            return false;
        }
        Request request;
        if (static_cast<size_t>(n) < sizeof request || static_cast<size_t>(n) > MaxPacket) {
            close(connection.fd);
            return false;
        }
        std::memcpy(&request, buffer.data(), sizeof request);
        size_t texts = static_cast<size_t>(n) - sizeof request;
        if (request.magic != RequestMagic || request.textLength1 > MaxText || request.textLength2 > MaxText ||
            size_t{request.textLength1} + request.textLength2 != texts) {
            close(connection.fd);
            return false;
        }
        std::string_view text1(buffer.data() + sizeof request, request.textLength1);
        std::string_view text2(buffer.data() + sizeof request + request.textLength1, request.textLength2);
        Reply reply;
        std::string replyText;
        if (!serveRequest(request, text1, text2, connection.peer, connection.fd, reply, replyText)) {
            return false; // the fd now belongs to a sent message waiting for its answer
        }
        if ((request.reserved & FlagNoReply) == 0) {
            writeReply(connection.fd, reply, replyText);
        }
        return true;
    }

    void takeNewWatches() {
        std::vector<pid_t> pids;
        {
            std::lock_guard lock(watchMutex_);
            pids.swap(newWatches_);
        }
        for (pid_t pid : pids) {
            if (std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.pid == pid; })) {
                continue;
            }
            int fd = pidfdOpen(pid);
            if (fd >= 0) {
                watches_.push_back({pid, fd});
            } else if (errno == ESRCH) {
                removeHooksOf(pid);
            }
        }
    }

    pid_t owner_ = 0;
    std::string path_;
    int listenFd_ = -1;
    uint64_t acceptPausedUntil_ = 0; // monotonic ms; 0 while accepting
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::vector<Connection> connections_;
    std::vector<Watch> watches_;
    std::mutex watchMutex_;
    std::vector<pid_t> newWatches_;
};

std::mutex endpointMutex;
Endpoint* endpoint = nullptr; // lives until exit; stopped by an exit handler

void stopEndpoint() {
    Endpoint* e = nullptr;
    {
        std::lock_guard lock(endpointMutex);
        e = endpoint;
    }
    if (e != nullptr) {
        e->stop();
    }
}

// Kept connections to other processes, one per process, used one request at a time. An entry may leave the
// map while a call still uses it; its descriptor is closed when the last holder lets go.
struct KeptConnection {
    std::mutex mutex;
    int fd = -1;
    uint64_t lastUse = 0; // under keptMutex

    KeptConnection() = default;
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;
    ~KeptConnection() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

using KeptMap = std::map<pid_t, std::shared_ptr<KeptConnection>>;

std::mutex keptMutex;
KeptMap* kept = new KeptMap;
uint64_t keptUses = 0;

std::shared_ptr<KeptConnection> keptConnection(pid_t pid) {
    std::shared_ptr<KeptConnection> evicted; // closed after the lock is released
    std::lock_guard lock(keptMutex);
    auto& slot = (*kept)[pid];
    if (!slot) {
        slot = std::make_shared<KeptConnection>();
    }
    slot->lastUse = ++keptUses;
    std::shared_ptr<KeptConnection> connection = slot;
    if (kept->size() > MaxKeptConnections) {
        auto oldest = std::min_element(kept->begin(), kept->end(), [](const auto& a, const auto& b) {
            return a.second->lastUse < b.second->lastUse;
        });
        evicted = std::move(oldest->second);
        kept->erase(oldest);
    }
    return connection;
}

// Drops the entry of pid unless it has been replaced meanwhile.
void forgetConnection(pid_t pid, const std::shared_ptr<KeptConnection>& connection) {
    std::lock_guard lock(keptMutex);
    auto it = kept->find(pid);
    if (it != kept->end() && it->second == connection) {
        kept->erase(it);
    }
}

// Drops the entries of processes that have left the desktop (live is sorted).
void keepOnlyConnectionsTo(const std::vector<pid_t>& live) {
    std::vector<std::shared_ptr<KeptConnection>> dropped; // closed after the lock is released
    std::lock_guard lock(keptMutex);
    for (auto it = kept->begin(); it != kept->end();) {
        if (std::binary_search(live.begin(), live.end(), it->first)) {
            ++it;
        } else {
            dropped.push_back(std::move(it->second));
            it = kept->erase(it);
        }
    }
}

} // namespace

void setLastError(int error) {
    lastError = static_cast<DWORD>(error);
}

uint64_t newHandle() {
    static std::atomic<uint32_t> counter{[] {
        std::random_device random;
        // A random start keeps handles of a later process with the same id apart from those of an earlier
        // one.
        return (static_cast<uint32_t>(random()) & 0x00ffffffu) | 1u;
    }()};
    uint32_t value = counter.fetch_add(1);
    if (value == 0) {
        value = counter.fetch_add(1);
    }
    return (uint64_t{static_cast<uint32_t>(getpid())} << 32) | value;
}

pid_t currentTid() {
    static thread_local pid_t tid = gettid();
    return tid;
}

uint64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

std::string desktopFile(const char* name) {
    return desktopFolderPath() + "/" + name;
}

bool ensureEndpoint() {
    std::lock_guard lock(endpointMutex);
    if (endpoint != nullptr) {
        return true;
    }
    if (int error = checkedDesktop(); error != 0) {
        setLastError(error);
        return false;
    }
    auto* fresh = new Endpoint;
    if (!fresh->start()) {
        delete fresh;
        return false;
    }
    endpoint = fresh;
    std::atexit(stopEndpoint);
    return true;
}

void watchProcessExit(pid_t pid) {
    std::lock_guard lock(endpointMutex);
    if (endpoint != nullptr) {
        endpoint->watch(pid);
    }
}

std::vector<pid_t> desktopPeers() {
    std::vector<pid_t> peers;
    if (int error = checkedDesktop(); error != 0) {
        setLastError(error);
        return peers;
    }
    DIR* dir = opendir(desktopFolderPath().c_str());
    if (dir == nullptr) {
        return peers;
    }
    pid_t self = getpid();
    bool complete = true;
    for (;;) {
        errno = 0;
        dirent* entry = readdir(dir);
        if (entry == nullptr) {
            complete = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        char* end = nullptr;
        long pid = std::strtol(name, &end, 10);
        if (end != name && pid > 0 && std::strcmp(end, ".sock") == 0 && pid != self) {
            peers.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(dir);
    std::sort(peers.begin(), peers.end());
    if (complete) {
        // A process that has ended took its endpoint with it and is never asked again: let its connection go.
        keepOnlyConnectionsTo(peers);
    }
    return peers;
}

int connectProcess(pid_t pid, int timeoutMs) {
    if (int error = checkedDesktop(); error != 0) {
        setLastError(error);
        return -1;
    }
    std::string path = endpointPath(pid);
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        setLastError(ENAMETOOLONG);
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setLastError(errno);
        return -1;
    }
    uint64_t deadline = monotonicMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    while (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN && monotonicMs() < deadline) {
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
        setLastError(error == ECONNREFUSED || error == ENOENT ? ESRCH
                                                              : (error == EAGAIN ? ETIMEDOUT : error));
        return -1;
    }
    ucred credentials{};
    if (!peerCredentials(fd, credentials) || !peerAllowed(credentials.uid) || credentials.pid != pid) {
        close(fd);
        setLastError(EPERM);
        return -1;
    }
    return fd;
}

bool writeRequest(int fd, const Request& request, std::string_view text1, std::string_view text2) {
    if (text1.size() > MaxText || text2.size() > MaxText) {
        setLastError(E2BIG);
        return false;
    }
    Request header = request;
    header.magic = RequestMagic;
    header.textLength1 = static_cast<uint32_t>(text1.size());
    header.textLength2 = static_cast<uint32_t>(text2.size());
    std::string packet(reinterpret_cast<const char*>(&header), sizeof header);
    packet.append(text1);
    packet.append(text2);
    if (send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) {
        setLastError(errno);
        return false;
    }
    return true;
}

int readReply(int fd, Reply& reply, std::string* replyText, uint64_t deadlineMs) {
    std::vector<char> buffer(MaxPacket + 1);
    for (;;) {
        ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            if (static_cast<size_t>(n) < sizeof reply) {
                return -1;
            }
            std::memcpy(&reply, buffer.data(), sizeof reply);
            size_t text = static_cast<size_t>(n) - sizeof reply;
            if (reply.magic != ReplyMagic || reply.textLength != text || text > MaxText) {
                return -1;
            }
            if (replyText != nullptr) {
                replyText->assign(buffer.data() + sizeof reply, text);
            }
            return 1;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return -1;
        }
        uint64_t now = monotonicMs();
        if (now >= deadlineMs) {
            return 0;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(deadlineMs - now));
    }
}

bool writeReply(int fd, const Reply& reply, std::string_view text) {
    Reply header = reply;
    header.magic = ReplyMagic;
    header.textLength = static_cast<uint32_t>(std::min(text.size(), MaxText));
    std::string packet(reinterpret_cast<const char*>(&header), sizeof header);
    packet.append(text.substr(0, header.textLength));
    return send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(packet.size());
}

bool callProcess(pid_t pid, const Request& request, std::string_view text1, std::string_view text2,
                 Reply& reply, std::string* replyText, int timeoutMs) {
    std::shared_ptr<KeptConnection> connection = keptConnection(pid);
    std::lock_guard lock(connection->mutex);
    // Whatever went wrong, the connection is closed by now; the entry goes too.
    auto fail = [&](int error) {
        forgetConnection(pid, connection);
        setLastError(error);
        return false;
    };
    uint64_t deadline = monotonicMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = connection->fd >= 0;
        if (!reused) {
            connection->fd = connectProcess(pid, timeoutMs);
            if (connection->fd < 0) {
                forgetConnection(pid, connection); // connectProcess has said why
                return false;
            }
        }
        if (writeRequest(connection->fd, request, text1, text2)) {
            int got = readReply(connection->fd, reply, replyText, deadline);
            if (got == 1) {
                return true;
            }
            close(connection->fd);
            connection->fd = -1;
            if (got == 0) {
                return fail(ETIMEDOUT); // the answer may still come: never read a stale one later
            }
        } else {
            close(connection->fd);
            connection->fd = -1;
        }
        // A kept connection the other side has let go of: try once more on a new one.
        if (!reused) {
            return fail(ECONNRESET);
        }
    }
    return fail(ECONNRESET);
}

bool notifyProcess(pid_t pid, const Request& request) {
    int fd = connectProcess(pid, 100);
    if (fd < 0) {
        return false;
    }
    Request header = request;
    header.reserved |= FlagNoReply;
    bool sent = writeRequest(fd, header, {}, {});
    close(fd);
    return sent;
}

} // namespace platform::detail

DWORD GetLastError() {
    return platform::detail::lastError;
}

void SetLastError(DWORD errorCode) {
    platform::detail::lastError = errorCode;
}
