// This process's endpoint: the socket on the desktop served by a background thread, and the answer to each
// request it takes (ServeRequest).
#include "platform/Desktop.h"
#include "platform/Internal.h"
#include "platform/Queues.h"
#include "platform/WindowTable.h"
#include "platform/Wire.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::detail {

namespace {

// When this many connections are open, AcceptAll closes the one accepted longest ago to make room.
constexpr size_t MaxServedConnections = 256;
// Out of descriptors, a pending connection cannot be taken off the queue: the listening socket stays
// readable. It is left out of the poll set this long, so the endpoint waits instead of spinning.
constexpr uint64_t AcceptPauseMs = 100;

// Gives a descriptor that becomes readable when the process ends, which lets the poll loop watch
// processes beside sockets. Built without the call number it fails with ENOSYS, as a kernel
// lacking the call does.
int PidfdOpen(pid_t pid) {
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
    // Returns false with the error code set on failure. The thread is started last, when the
    // socket is listening and the fields it reads are filled in.
    bool Start() {
        owner_ = getpid();
        path_ = EndpointPath(owner_);
        sockaddr_un address{};
        if (!FillAddress(path_, address)) {
            SetErrorCode(ENAMETOOLONG);
            return false;
        }
        // SOCK_SEQPACKET keeps packet boundaries, so one recv takes one request. Non-blocking mode
        // lets AcceptAll loop until the queue is empty.
        listenFd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Other threads write to it to end a poll that may otherwise wait without limit.
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (listenFd_ < 0 || wakeFd_ < 0) {
            SetErrorCode(errno);
            return false;
        }
        unlink(path_.c_str()); // left by an earlier process with our id
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd_, 64) != 0) {
            SetErrorCode(errno);
            return false;
        }
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    void Stop() {
        // A forked child inherits this object but neither the thread nor the socket file: both are the
        // parent's.
        if (getpid() != owner_) {
            return;
        }
        // Set before the wake-up, so the woken thread finds it. The socket is closed after the
        // join, when the thread no longer polls it.
        stopping_ = true;
        uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
        if (thread_.joinable()) {
            thread_.join();
        }
        unlink(path_.c_str());
        close(listenFd_);
    }

    // May be called from any thread: it just hands the pid over. The serving thread opens the
    // watch itself, so watches_ needs no lock.
    void WatchProcess(pid_t pid) {
        {
            std::lock_guard lock(watchMutex_);
            newWatches_.push_back(pid);
        }
        uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
    }

private:
    // Fd belongs to the list until ServeConnection returns false for it. Client holds the
    // credentials read when the connection was accepted.
    struct Connection {
        int Fd;
        Peer Client;
    };
    struct Watch {
        pid_t Pid;
        int Fd;
    };

    // Each round builds the poll set in a fixed order: the wake-up, the listening socket, the
    // connections from slot 2, then the watches. With three connections the first watch is in slot
    // 5.
    void Run() {
        std::vector<pollfd> fds;
        // The extra byte tells a packet that is too long from one of exactly MaxPacket bytes,
        // which would otherwise look the same once cut.
        std::vector<char> buffer(MaxPacket + 1);
        while (!stopping_) {
            fds.clear();
            int timeout = -1;
            bool listening = true;
            if (acceptPausedUntil_ != 0) {
                uint64_t now = MonotonicMs();
                if (now < acceptPausedUntil_) {
                    listening = false;
                    // Without this limit a quiet endpoint would sleep past the end of the pause
                    // and leave newcomers waiting.
                    timeout = static_cast<int>(acceptPausedUntil_ - now);
                } else {
                    acceptPausedUntil_ = 0;
                }
            }
            // Sent messages whose senders stopped waiting give their descriptors back; the next
            // deadline bounds the wait.
            const uint64_t now = MonotonicMs();
            if (const uint64_t next = DropExpiredAnswers(now); next != 0) {
                const int until = static_cast<int>(std::min<uint64_t>(next - now, 60'000));
                // The nearer of the two limits wins: 40 ms left of an accept pause beat a deadline
                // 2500 ms away. -1 means no limit to poll, so it must not take part in the
                // minimum.
                timeout = timeout < 0 ? until : std::min(timeout, until);
            }
            fds.push_back({wakeFd_, POLLIN, 0});
            fds.push_back({listening ? listenFd_ : -1, POLLIN, 0}); // a negative fd is skipped by poll
            for (const Connection& c : connections_) {
                fds.push_back({c.Fd, POLLIN, 0});
            }
            for (const Watch& w : watches_) {
                fds.push_back({w.Fd, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), timeout) < 0) {
                // A signal can interrupt poll; the results are then not usable, and a new round
                // tests stopping_ again.
                continue;
            }
            bool woken = fds[0].revents != 0;
            if (woken) {
                // Reading sets the counter back to zero, else poll would return at once every
                // time. Several wake-ups may merge into one, which is enough because
                // TakeNewWatches empties the whole list.
                uint64_t value = 0;
                (void)!read(wakeFd_, &value, sizeof value);
            }
            // Connections and watches first (their poll slots are in order), then newcomers.
            std::vector<int> closed;
            std::vector<pid_t> ended;
            for (size_t i = 0; i < connections_.size(); ++i) {
                // Hang-ups and errors count as well, so that recv finds them and the connection is
                // dropped. Each connection gets one request per round; poll reports again whatever
                // is still queued, so a busy client does not hold up the others.
                if (fds[2 + i].revents != 0 &&
                    !ServeConnection(connections_[i].Fd, connections_[i].Client, buffer)) {
                    closed.push_back(connections_[i].Fd);
                }
            }
            for (size_t i = 0; i < watches_.size(); ++i) {
                if (fds[2 + connections_.size() + i].revents != 0) {
                    ended.push_back(watches_[i].Pid);
                }
            }
            // Erased after both loops, because the watch slots are counted from
            // connections_.size(). It also has to precede AcceptAll, which may be given a closed
            // descriptor's number again for a newcomer. Nothing is closed here: ServeConnection
            // has closed the descriptor or handed it on.
            std::erase_if(connections_, [&](const Connection& c) {
                return std::find(closed.begin(), closed.end(), c.Fd) != closed.end();
            });
            for (pid_t pid : ended) {
                // The watch goes along with the hooks; a pidfd of an ended process stays readable
                // and would wake every round.
                RemoveHooksOf(pid);
                std::erase_if(watches_, [&](const Watch& w) {
                    if (w.Pid != pid) {
                        return false;
                    }
                    close(w.Fd);
                    return true;
                });
            }
            // The slots above match the lists as they were polled; they may grow only from here on.
            if (woken) {
                TakeNewWatches();
            }
            if (fds[1].revents != 0) {
                AcceptAll();
            }
        }
        for (const Connection& c : connections_) {
            close(c.Fd);
        }
        for (const Watch& w : watches_) {
            close(w.Fd);
        }
    }

    void AcceptAll() {
        for (;;) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // An empty queue also ends the loop, but without a pause, since poll then reports
                // the next newcomer.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    acceptPausedUntil_ = MonotonicMs() + AcceptPauseMs;
                }
                return;
            }
            ucred credentials{};
            if (!PeerCredentials(fd, credentials) || !PeerAllowed(credentials.uid)) {
                close(fd); // another user: refused without a word
                continue;
            }
            // Newcomers are added at the back, so the front is the connection accepted first,
            // whether or not it is still in use.
            if (connections_.size() >= MaxServedConnections) {
                close(connections_.front().Fd);
                connections_.erase(connections_.begin());
            }
            connections_.push_back({fd, {credentials.pid, credentials.uid}});
        }
    }

    void TakeNewWatches() {
        std::vector<pid_t> pids;
        {
            std::lock_guard lock(watchMutex_);
            // Swapped out under the lock, so that opening watches and removing hooks do not hold
            // up a thread in WatchProcess.
            pids.swap(newWatches_);
        }
        for (pid_t pid : pids) {
            // A process asks for a watch with each hook it installs; one watch covers them all.
            if (std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.Pid == pid; })) {
                continue;
            }
            int fd = PidfdOpen(pid);
            if (fd >= 0) {
                watches_.push_back({pid, fd});
            } else if (errno == ESRCH) {
                // The process ended before it could be watched. No event will come for it, so its
                // hooks are removed now.
                RemoveHooksOf(pid);
            }
        }
    }

    // The process that called Start; Stop compares it to recognise a forked child.
    pid_t owner_ = 0;
    std::string path_;
    int listenFd_ = -1;
    uint64_t acceptPausedUntil_ = 0; // monotonic ms; 0 while accepting
    int wakeFd_ = -1;
    // Atomic because the thread that calls Stop writes it while the serving thread reads it.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::vector<Connection> connections_;
    std::vector<Watch> watches_;
    std::mutex watchMutex_;
    // Guarded by watchMutex_. connections_ and watches_ are used by the serving thread alone.
    std::vector<pid_t> newWatches_;
};

std::mutex EndpointMutex;
Endpoint* Running = nullptr; // lives until exit; stopped by an exit handler

// The lock is released before Stop, which joins the serving thread. That thread may be installing
// a hook and waiting for EndpointMutex in WatchProcessExit; holding the lock here would leave both
// waiting forever.
void StopEndpoint() {
    Endpoint* e = nullptr;
    {
        std::lock_guard lock(EndpointMutex);
        e = Running;
    }
    if (e != nullptr) {
        e->Stop();
    }
}

} // namespace

// Can be called repeatedly. The lock is held throughout, so two threads cannot start two
// endpoints. On failure Running stays null and the error code is set, so a later call tries again.
bool EnsureEndpoint() {
    std::lock_guard lock(EndpointMutex);
    if (Running != nullptr) {
        return true;
    }
    if (int error = CheckedDesktop(); error != 0) {
        SetErrorCode(error);
        return false;
    }
    auto* fresh = new Endpoint;
    if (!fresh->Start()) {
        delete fresh;
        return false;
    }
    Running = fresh;
    // Reached once per process at most, since Running is never set back to null.
    std::atexit(StopEndpoint);
    return true;
}

// Does nothing while no endpoint is running.
void WatchProcessExit(pid_t pid) {
    std::lock_guard lock(EndpointMutex);
    if (Running != nullptr) {
        Running->WatchProcess(pid);
    }
}

// Serves at most one request. True keeps the connection in the caller's list; false means the
// descriptor is no longer the list's, either closed here or passed to a sent message, so the
// caller must not close it.
bool ServeConnection(int fd, const Peer& client, std::vector<char>& buffer) {
    ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    // Nothing to read after all, or a signal came first: the connection is kept for the next
    // round.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    Request request;
    std::string_view text1;
    std::string_view text2;
    // Zero bytes mean that the client hung up. A packet that does not parse ends the connection
    // too, without a reply.
    if (n <= 0 || !ParseRequest(buffer.data(), static_cast<size_t>(n), request, text1, text2)) {
        close(fd);
        return false;
    }
    Reply reply;
    reply.Serial = request.Serial;
    std::string replyText;
    if (!ServeRequest(request, text1, text2, client, fd, reply, replyText)) {
        return false; // the fd now belongs to a sent message waiting for its answer
    }
    if ((request.Reserved & FlagNoReply) == 0) {
        WriteReply(fd, reply, replyText);
    }
    return true;
}

// Carries out one request on this process's own windows and hooks. True means the reply is ready
// to be written, and failures count as such, with an errno in reply.Error. False comes from Send
// alone, once the message is queued and its answer is to go out later on fd.
bool ServeRequest(const Request& request, std::string_view text1, std::string_view text2, const Peer& peer,
                  int fd, Reply& reply, std::string& replyText) {
    uint64_t handle = request.Hwnd;
    // Zero and handles of other processes are not ours; the cases that need a window then fail or
    // report nothing found.
    bool mine = handle != 0 && IsLocal(handle);
    switch (request.Operation) {
    case Op::Post:
        // WM_COPYDATA's record lives only as long as a send: posted, its lParam would be a stray pointer.
        if (request.Message == WM_COPYDATA) {
            reply.Error = EINVAL;
        } else if (!mine || !PostLocal(handle, request.Message, request.WParam, request.LParam, peer.Pid)) {
            reply.Error = ESRCH;
        }
        return true;
    case Op::Send: {
        // The message goes to the queue of the thread that owns the window, so both window and
        // queue must still exist.
        std::optional<Window> w = mine ? LocalWindow(handle) : std::nullopt;
        std::shared_ptr<ThreadQueue> queue = w ? QueueOf(w->Tid) : nullptr;
        if (!queue) {
            reply.Error = ESRCH;
            return true;
        }
        SentItem item;
        item.Hwnd = handle;
        item.Message = request.Message;
        item.WParam = request.WParam;
        item.LParam = request.LParam;
        item.ReplySerial = request.Serial;
        item.Remote = true;
        // The sender waits this long at most; its descriptor is not kept past that.
        item.Deadline = MonotonicMs() + platform::SendTimeout();
        if (request.Message == WM_COPYDATA) {
            // Copied into the item, which outlives this call, while the buffer is used again for
            // the next request.
            item.Data.assign(text1);
            item.DataTag = static_cast<ULONG_PTR>(request.Args[0]);
        }
        item.ReplyFd = fd;
        if (!QueueRemoteSend(*queue, item)) {
            item.ReplyFd = -1; // still the connection's: the refusal goes back on it
            reply.Error = EBUSY;
            return true;
        }
        return false; // the serving loop closes its descriptor once the deadline passes
    }
    case Op::FindWindow: {
        std::string className(text1);
        std::string text(text2);
        // A set bit says that the caller gave no such text, which keeps "any" apart from an empty
        // string. Args[0] of 2 asks for a certain class with any text.
        bool anyClass = (request.Args[0] & 1) == 0;
        bool anyText = (request.Args[0] & 2) == 0;
        reply.Result = static_cast<int64_t>(
            FindLocal(anyClass ? nullptr : className.c_str(), anyText ? nullptr : text.c_str()));
        return true;
    }
    case Op::DlgItem:
        reply.Result =
            mine ? static_cast<int64_t>(DlgItemLocal(handle, static_cast<int>(request.Args[0]))) : 0;
        return true;
    case Op::WindowInfo: {
        std::optional<Window> w = mine ? LocalWindow(handle) : std::nullopt;
        if (w) {
            // Marks the window as found. An unknown window is not reported as an error here.
            reply.Result = 1;
            reply.Values[0] = w->Tid;
            reply.Values[1] = getpid();
            reply.Values[2] = VisibleLocal(handle) ? 1 : 0;
        }
        return true;
    }
    case Op::Show: {
        // A negative value stands for a window that is not there and becomes ESRCH; a positive one
        // is sent back as 1.
        int before = mine ? ShowLocal(handle, static_cast<int>(request.Args[0])) : -1;
        if (before < 0) {
            reply.Error = ESRCH;
        }
        reply.Result = before > 0 ? 1 : 0;
        return true;
    }
    case Op::SetPos:
        if (!mine ||
            !SetPosLocal(handle, static_cast<uint64_t>(request.Args[0]), static_cast<int>(request.Args[1]),
                         static_cast<int>(request.Args[2]), static_cast<int>(request.Args[3]),
                         static_cast<int>(request.Args[4]), static_cast<UINT>(request.Args[5]))) {
            reply.Error = ESRCH;
        }
        return true;
    case Op::Foreground:
        if (!mine || !ForegroundLocal(handle)) {
            reply.Error = ESRCH;
        }
        return true;
    case Op::GetText: {
        std::optional<Window> w = mine ? LocalWindow(handle) : std::nullopt;
        if (!w) {
            reply.Error = ESRCH;
        } else {
            replyText = w->Text;
        }
        return true;
    }
    case Op::HookInstall: {
        uint64_t hook = 0;
        int error = 0;
        if (InstallHookHere(static_cast<DWORD>(request.Args[0]), std::string(text1), std::string(text2),
                            peer.Pid, hook, error)) {
            reply.Result = static_cast<int64_t>(hook);
            // This runs on the serving thread, which picks up the watch after the current round's
            // connections are served. If the client has ended by then, TakeNewWatches removes the
            // hook.
            WatchProcessExit(peer.Pid); // its hooks go when it goes
        } else {
            reply.Error = error;
        }
        return true;
    }
    // Here Hwnd carries a hook's handle and not a window's, so `mine` is not consulted.
    case Op::HookRemove:
        // Only by the process that installed it, as the connection's credentials tell.
        reply.Error = RemoveHookHere(handle, peer.Pid);
        return true;
    case Op::VolumeChanged:
        VolumeChanged();
        return true;
    }
    // Reached by an operation number that has no case above: the client gets an error reply and
    // keeps its connection.
    reply.Error = ENOSYS;
    return true;
}

} // namespace platform::detail
