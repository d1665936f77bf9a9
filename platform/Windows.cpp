// Windows, thread queues and the message calls, locally and across processes.
#include "platform/Desktop.h"
#include "platform/Internal.h"
#include "platform/Messages.h"
#include "platform/System.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace platform::detail {

namespace {

struct Window {
    std::string className;
    std::string text;
    uint64_t parent = 0;
    int controlId = 0;
    bool visible = false;
    pid_t tid = 0;
    WNDPROC proc = nullptr;
    void* userData = nullptr;
    WindowHost* host = nullptr;
};

// The answer to a message sent from another thread of this process.
struct LocalAnswer {
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::atomic<bool> done{false};
    LRESULT result = 0;
    int error = 0;
    ~LocalAnswer() { close(fd); }
};

// Something the owner thread must do before it takes posted messages: a sent message (answered on replyFd
// for another process, through local for another thread) or a task on one of its windows.
struct SentItem {
    uint64_t hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int replyFd = -1;
    std::shared_ptr<LocalAnswer> local;
    std::function<void()> task;
    // WM_COPYDATA from another process: the bytes, handed to the window in a record of our own.
    std::string data;
    ULONG_PTR dataTag = 0;

    SentItem() = default;
    SentItem(const SentItem&) = delete;
    SentItem& operator=(const SentItem&) = delete;
    SentItem(SentItem&& other) noexcept
        : hwnd(other.hwnd), message(other.message), wParam(other.wParam), lParam(other.lParam),
          replyFd(std::exchange(other.replyFd, -1)), local(std::move(other.local)),
          task(std::move(other.task)), data(std::move(other.data)), dataTag(other.dataTag) {}
    SentItem& operator=(SentItem&&) = delete;
    ~SentItem() {
        if (replyFd >= 0) {
            close(replyFd); // never answered: the sender sees the connection end
        }
    }
};

// A posted message waiting in its queue, with the process that posted it (platform::postingProcess).
struct Posted {
    MSG msg;
    pid_t sender = 0;
};

struct ThreadQueue {
    pid_t tid = 0;
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::mutex mutex;
    std::deque<SentItem> sent;
    std::deque<Posted> posted;
    bool quit = false;
    int quitCode = 0;

    ~ThreadQueue() { close(fd); }
    void signal() const {
        uint64_t one = 1;
        (void)!write(fd, &one, sizeof one);
    }
    void clearSignal() const {
        uint64_t value = 0;
        (void)!read(fd, &value, sizeof value);
    }
    bool pending() {
        std::lock_guard lock(mutex);
        return !sent.empty() || !posted.empty() || quit;
    }
};

struct State {
    std::mutex windowsMutex;
    std::map<uint64_t, Window> windows;
    std::mutex queuesMutex;
    std::unordered_map<pid_t, std::shared_ptr<ThreadQueue>> queues;
    std::atomic<DWORD> sendTimeout{[] {
        const char* text = std::getenv("TUNARIA_SEND_TIMEOUT_MS");
        long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        return value > 0 ? static_cast<DWORD>(value) : DWORD{3000};
    }()};
    std::atomic<CursorPosProvider> cursorProvider{nullptr};
};

State& state() {
    static State* s = new State; // outlives every exit handler that might still look at it
    return *s;
}

// Drops the queue from the table when its thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (queue) {
            std::lock_guard lock(state().queuesMutex);
            state().queues.erase(queue->tid);
        }
    }
};
thread_local QueueHolder ownQueueHolder;

// The sender of the posted message this thread last took off its queue (platform::postingProcess).
thread_local pid_t lastPoster = 0;

std::shared_ptr<ThreadQueue> ownQueue(bool create) {
    if (!ownQueueHolder.queue && create) {
        auto queue = std::make_shared<ThreadQueue>();
        if (queue->fd < 0) {
            setLastError(errno);
            return nullptr;
        }
        queue->tid = currentTid();
        std::lock_guard lock(state().queuesMutex);
        state().queues[queue->tid] = queue;
        ownQueueHolder.queue = queue;
    }
    return ownQueueHolder.queue;
}

std::shared_ptr<ThreadQueue> queueOf(pid_t tid) {
    std::lock_guard lock(state().queuesMutex);
    auto it = state().queues.find(tid);
    return it == state().queues.end() ? nullptr : it->second;
}

std::optional<Window> localWindow(uint64_t handle) {
    std::lock_guard lock(state().windowsMutex);
    auto it = state().windows.find(handle);
    if (it == state().windows.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool isLocal(uint64_t handle) {
    return handleOwner(handle) == getpid();
}

int queryTimeout() {
    return static_cast<int>(std::min<DWORD>(state().sendTimeout.load(), 1000));
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

uint64_t findLocal(const char* className, const char* text) {
    std::lock_guard lock(state().windowsMutex);
    for (const auto& [handle, w] : state().windows) {
        if (w.parent == 0 && (className == nullptr || sameText(w.className, className)) &&
            (text == nullptr || sameText(w.text, text))) {
            return handle;
        }
    }
    return 0;
}

uint64_t dlgItemLocal(uint64_t parent, int id) {
    std::lock_guard lock(state().windowsMutex);
    for (const auto& [handle, w] : state().windows) {
        if (w.parent == parent && w.controlId == id) {
            return handle;
        }
    }
    return 0;
}

bool visibleLocal(uint64_t handle) {
    std::lock_guard lock(state().windowsMutex);
    for (int depth = 0; handle != 0 && depth < 64; ++depth) {
        auto it = state().windows.find(handle);
        if (it == state().windows.end() || !it->second.visible) {
            return false;
        }
        handle = it->second.parent;
    }
    return true;
}

// Runs task on the owner thread of a window: at once when that is the calling thread, else from its queue.
void runOnThread(pid_t tid, std::function<void()> task) {
    if (tid == currentTid()) {
        task();
        return;
    }
    std::shared_ptr<ThreadQueue> queue = queueOf(tid);
    if (!queue) {
        return;
    }
    SentItem item;
    item.task = std::move(task);
    {
        std::lock_guard lock(queue->mutex);
        queue->sent.push_back(std::move(item));
    }
    queue->signal();
}

WindowHost* hostOf(uint64_t handle) {
    std::lock_guard lock(state().windowsMutex);
    auto it = state().windows.find(handle);
    return it == state().windows.end() ? nullptr : it->second.host;
}

// -1 when there is no such window, else whether it was visible.
int showLocal(uint64_t handle, int cmdShow) {
    pid_t tid = 0;
    bool before = false;
    {
        std::lock_guard lock(state().windowsMutex);
        auto it = state().windows.find(handle);
        if (it == state().windows.end()) {
            return -1;
        }
        before = it->second.visible;
        it->second.visible = cmdShow != SW_HIDE;
        tid = it->second.tid;
    }
    runOnThread(tid, [handle, cmdShow] {
        if (WindowHost* host = hostOf(handle)) {
            host->showWindow(cmdShow);
        }
    });
    return before ? 1 : 0;
}

bool setPosLocal(uint64_t handle, uint64_t insertAfter, int x, int y, int cx, int cy, UINT flags) {
    pid_t tid = 0;
    {
        std::lock_guard lock(state().windowsMutex);
        auto it = state().windows.find(handle);
        if (it == state().windows.end()) {
            return false;
        }
        if ((flags & SWP_SHOWWINDOW) != 0) {
            it->second.visible = true;
        } else if ((flags & SWP_HIDEWINDOW) != 0) {
            it->second.visible = false;
        }
        tid = it->second.tid;
    }
    runOnThread(tid, [=] {
        if (WindowHost* host = hostOf(handle)) {
            host->setWindowPos(toHandle<HWND>(insertAfter), x, y, cx, cy, flags);
        }
    });
    return true;
}

bool foregroundLocal(uint64_t handle) {
    std::optional<Window> w = localWindow(handle);
    if (!w) {
        return false;
    }
    runOnThread(w->tid, [handle] {
        if (WindowHost* host = hostOf(handle)) {
            host->setForeground();
        }
    });
    return true;
}

// Queues a posted message for a window of this process (or, handle 0, the calling thread); sender is the
// process that posted it.
bool postLocal(uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, pid_t sender) {
    pid_t tid = currentTid();
    if (handle != 0) {
        std::optional<Window> w = localWindow(handle);
        if (!w) {
            return false;
        }
        tid = w->tid;
    }
    std::shared_ptr<ThreadQueue> queue = handle == 0 ? ownQueue(true) : queueOf(tid);
    if (!queue) {
        return false;
    }
    MSG msg{toHandle<HWND>(handle), message, wParam, lParam, static_cast<DWORD>(monotonicMs()), {0, 0}};
    {
        std::lock_guard lock(queue->mutex);
        queue->posted.push_back({msg, sender});
    }
    queue->signal();
    return true;
}

LRESULT callProc(uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, int& error) {
    std::optional<Window> w = localWindow(handle);
    if (!w || w->tid != currentTid()) {
        error = ESRCH;
        return 0;
    }
    error = 0;
    return w->proc != nullptr ? w->proc(toHandle<HWND>(handle), message, wParam, lParam) : 0;
}

void handleSent(SentItem& item) {
    if (item.task) {
        item.task();
        return;
    }
    int error = 0;
    COPYDATASTRUCT copied{item.dataTag, DWORD(item.data.size()), item.data.data()};
    const LPARAM lParam =
        item.message == WM_COPYDATA && item.replyFd >= 0 ? reinterpret_cast<LPARAM>(&copied) : item.lParam;
    LRESULT result = callProc(item.hwnd, item.message, item.wParam, lParam, error);
    if (item.replyFd >= 0) {
        Reply reply;
        reply.result = result;
        reply.error = error;
        writeReply(item.replyFd, reply, {});
        close(item.replyFd);
        item.replyFd = -1;
    } else if (item.local) {
        item.local->result = result;
        item.local->error = error;
        item.local->done = true;
        uint64_t one = 1;
        (void)!write(item.local->fd, &one, sizeof one);
    }
}

void handleSentItems(ThreadQueue& queue) {
    for (;;) {
        std::optional<SentItem> item;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty()) {
                return;
            }
            item.emplace(std::move(queue.sent.front()));
            queue.sent.pop_front();
        }
        handleSent(*item);
    }
}

bool matches(const MSG& msg, uint64_t hwnd, UINT minFilter, UINT maxFilter) {
    if (hwnd != 0 && handleValue(msg.hwnd) != hwnd) {
        return false;
    }
    return (minFilter == 0 && maxFilter == 0) || (msg.message >= minFilter && msg.message <= maxFilter);
}

bool takePosted(ThreadQueue& queue, MSG* out, uint64_t hwnd, UINT minFilter, UINT maxFilter, bool remove) {
    std::lock_guard lock(queue.mutex);
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (matches(it->msg, hwnd, minFilter, maxFilter)) {
            *out = it->msg;
            if (remove) {
                lastPoster = it->sender; // before the hooks and the window procedure see the message
                queue.posted.erase(it);
            }
            return true;
        }
    }
    return false;
}

void fillCursor(MSG* msg) {
    if (CursorPosProvider provider = state().cursorProvider.load()) {
        provider(&msg->pt);
    }
}

// Waits until fd is readable or the deadline passes, handling messages sent to this thread meanwhile.
bool waitReadable(int fd, uint64_t deadline) {
    std::shared_ptr<ThreadQueue> queue = ownQueue(false);
    bool consumed = false;
    bool readable = false;
    for (;;) {
        uint64_t now = monotonicMs();
        if (now >= deadline) {
            break;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {queue ? queue->fd : -1, POLLIN, 0}};
        int n = poll(fds, queue ? 2 : 1, static_cast<int>(deadline - now));
        if (n < 0) {
            continue;
        }
        if (fds[0].revents != 0) {
            readable = true;
            break;
        }
        if (queue && fds[1].revents != 0) {
            queue->clearSignal();
            consumed = true;
            handleSentItems(*queue);
        }
    }
    if (consumed && queue->pending()) {
        queue->signal(); // posted messages still wait for the thread's own loop
    }
    return readable;
}

void writeForeground(uint64_t handle) {
    std::string path = desktopFile("foreground");
    std::string temp = path + "." + std::to_string(getpid()) + "." + std::to_string(currentTid()) + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%llx\n", static_cast<unsigned long long>(handle));
    if (std::fclose(file) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
    }
}

uint64_t readForeground() {
    FILE* file = std::fopen(desktopFile("foreground").c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    unsigned long long value = 0;
    if (std::fscanf(file, "%llx", &value) != 1) {
        value = 0;
    }
    std::fclose(file);
    return value;
}

// Asks the owner of a window; false when it cannot be reached.
bool askOwner(uint64_t handle, Request request, Reply& reply, std::string* text = nullptr,
              std::string_view text1 = {}) {
    request.hwnd = handle;
    return callProcess(handleOwner(handle), request, text1, {}, reply, text, queryTimeout());
}

// Asks the owner to carry out a request; FALSE (with the owner's error) when it could not.
BOOL askOwnerDone(uint64_t handle, const Request& request) {
    Reply reply;
    if (!askOwner(handle, request, reply)) {
        return FALSE;
    }
    if (reply.error != 0) {
        setLastError(reply.error);
        return FALSE;
    }
    return TRUE;
}

struct WindowInfo {
    bool exists = false;
    DWORD tid = 0;
    DWORD pid = 0;
    bool visible = false;
};

WindowInfo windowInfo(uint64_t handle) {
    WindowInfo info;
    if (handle == 0 || handleOwner(handle) <= 0) {
        return info;
    }
    if (isLocal(handle)) {
        std::optional<Window> w = localWindow(handle);
        if (w) {
            info = {true, static_cast<DWORD>(w->tid), static_cast<DWORD>(getpid()), visibleLocal(handle)};
        }
        return info;
    }
    Request request;
    request.op = Op::WindowInfo;
    Reply reply;
    if (askOwner(handle, request, reply) && reply.error == 0 && reply.result != 0) {
        info = {true, static_cast<DWORD>(reply.values[0]), static_cast<DWORD>(reply.values[1]),
                reply.values[2] != 0};
    }
    return info;
}

} // namespace

bool serveRequest(const Request& request, std::string_view text1, std::string_view text2, const Peer& peer,
                  int fd, Reply& reply, std::string& replyText) {
    uint64_t handle = request.hwnd;
    bool mine = handle != 0 && isLocal(handle);
    switch (request.op) {
    case Op::Post:
        if (!mine || !postLocal(handle, request.message, request.wParam, request.lParam, peer.pid)) {
            reply.error = ESRCH;
        }
        return true;
    case Op::Send: {
        std::optional<Window> w = mine ? localWindow(handle) : std::nullopt;
        std::shared_ptr<ThreadQueue> queue = w ? queueOf(w->tid) : nullptr;
        if (!queue) {
            reply.error = ESRCH;
            return true;
        }
        SentItem item;
        item.hwnd = handle;
        item.message = request.message;
        item.wParam = request.wParam;
        item.lParam = request.lParam;
        item.replyFd = fd;
        if (request.message == WM_COPYDATA) {
            item.data.assign(text1);
            item.dataTag = static_cast<ULONG_PTR>(request.args[0]);
        }
        {
            std::lock_guard lock(queue->mutex);
            queue->sent.push_back(std::move(item));
        }
        queue->signal();
        return false;
    }
    case Op::FindWindow: {
        std::string className(text1);
        std::string text(text2);
        bool anyClass = (request.args[0] & 1) == 0;
        bool anyText = (request.args[0] & 2) == 0;
        reply.result = static_cast<int64_t>(
            findLocal(anyClass ? nullptr : className.c_str(), anyText ? nullptr : text.c_str()));
        return true;
    }
    case Op::DlgItem:
        reply.result =
            mine ? static_cast<int64_t>(dlgItemLocal(handle, static_cast<int>(request.args[0]))) : 0;
        return true;
    case Op::WindowInfo: {
        std::optional<Window> w = mine ? localWindow(handle) : std::nullopt;
        if (w) {
            reply.result = 1;
            reply.values[0] = w->tid;
            reply.values[1] = getpid();
            reply.values[2] = visibleLocal(handle) ? 1 : 0;
        }
        return true;
    }
    case Op::Show: {
        int before = mine ? showLocal(handle, static_cast<int>(request.args[0])) : -1;
        if (before < 0) {
            reply.error = ESRCH;
        }
        reply.result = before > 0 ? 1 : 0;
        return true;
    }
    case Op::SetPos:
        if (!mine ||
            !setPosLocal(handle, static_cast<uint64_t>(request.args[0]), static_cast<int>(request.args[1]),
                         static_cast<int>(request.args[2]), static_cast<int>(request.args[3]),
                         static_cast<int>(request.args[4]), static_cast<UINT>(request.args[5]))) {
            reply.error = ESRCH;
        }
        return true;
    case Op::Foreground:
        if (!mine || !foregroundLocal(handle)) {
            reply.error = ESRCH;
        }
        return true;
    case Op::GetText: {
        std::optional<Window> w = mine ? localWindow(handle) : std::nullopt;
        if (!w) {
            reply.error = ESRCH;
        } else {
            replyText = w->text;
        }
        return true;
    }
    case Op::HookInstall: {
        uint64_t hook = 0;
        int error = 0;
        if (installHookHere(static_cast<DWORD>(request.args[0]), std::string(text1), std::string(text2),
                            peer.pid, hook, error)) {
            reply.result = static_cast<int64_t>(hook);
            watchProcessExit(peer.pid); // its hooks go when it goes
        } else {
            reply.error = error;
        }
        return true;
    }
    case Op::HookRemove:
        if (!removeHookHere(handle)) {
            reply.error = ESRCH;
        }
        return true;
    case Op::VolumeChanged:
        volumeChanged();
        return true;
    }
    reply.error = ENOSYS;
    return true;
}

} // namespace platform::detail

using namespace platform::detail;

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    if (uint64_t handle = findLocal(className, windowName)) {
        return toHandle<HWND>(handle);
    }
    Request request;
    request.op = Op::FindWindow;
    request.args[0] = (className != nullptr ? 1 : 0) | (windowName != nullptr ? 2 : 0);
    std::string_view cls = className != nullptr ? className : "";
    std::string_view text = windowName != nullptr ? windowName : "";
    for (pid_t pid : desktopPeers()) {
        Reply reply;
        if (callProcess(pid, request, cls, text, reply, nullptr, queryTimeout()) && reply.result != 0 &&
            handleOwner(static_cast<uint64_t>(reply.result)) == pid) {
            return toHandle<HWND>(static_cast<uint64_t>(reply.result));
        }
    }
    setLastError(ESRCH);
    return nullptr;
}

HWND GetDlgItem(HWND hDlg, int id) {
    uint64_t parent = handleValue(hDlg);
    if (parent == 0) {
        setLastError(EINVAL);
        return nullptr;
    }
    uint64_t found = 0;
    if (isLocal(parent)) {
        found = dlgItemLocal(parent, id);
    } else {
        Request request;
        request.op = Op::DlgItem;
        request.args[0] = id;
        Reply reply;
        if (askOwner(parent, request, reply) &&
            handleOwner(static_cast<uint64_t>(reply.result)) == handleOwner(parent)) {
            found = static_cast<uint64_t>(reply.result);
        }
    }
    if (found == 0) {
        setLastError(ESRCH);
    }
    return toHandle<HWND>(found);
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    WindowInfo info = windowInfo(handleValue(hwnd));
    if (!info.exists) {
        setLastError(ESRCH);
    }
    if (processId != nullptr) {
        *processId = info.pid;
    }
    return info.tid;
}

BOOL IsWindow(HWND hwnd) {
    return windowInfo(handleValue(hwnd)).exists ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    return windowInfo(handleValue(hwnd)).visible ? TRUE : FALSE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    uint64_t handle = handleValue(hwnd);
    if (handle == 0 || isLocal(handle)) {
        if (!postLocal(handle, message, wParam, lParam, getpid())) {
            setLastError(ESRCH);
            return FALSE;
        }
        return TRUE;
    }
    Request request;
    request.op = Op::Post;
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    return askOwnerDone(handle, request);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    uint64_t handle = handleValue(hwnd);
    if (handle == 0 || handleOwner(handle) <= 0) {
        setLastError(ESRCH);
        return 0;
    }
    uint64_t deadline = monotonicMs() + platform::sendTimeout();
    if (isLocal(handle)) {
        std::optional<Window> w = localWindow(handle);
        if (!w) {
            setLastError(ESRCH);
            return 0;
        }
        if (w->tid == currentTid()) {
            int error = 0;
            return callProc(handle, message, wParam, lParam, error);
        }
        std::shared_ptr<ThreadQueue> queue = queueOf(w->tid);
        if (!queue) {
            setLastError(ESRCH);
            return 0;
        }
        auto answer = std::make_shared<LocalAnswer>();
        SentItem item;
        item.hwnd = handle;
        item.message = message;
        item.wParam = wParam;
        item.lParam = lParam;
        item.local = answer;
        {
            std::lock_guard lock(queue->mutex);
            queue->sent.push_back(std::move(item));
        }
        queue->signal();
        if (!waitReadable(answer->fd, deadline) || !answer->done) {
            setLastError(ETIMEDOUT);
            return 0;
        }
        if (answer->error != 0) {
            setLastError(answer->error);
        }
        return answer->result;
    }
    // Its own connection: the answer may take long, and kept connections serve quick requests.
    int fd = connectProcess(handleOwner(handle), static_cast<int>(platform::sendTimeout()));
    if (fd < 0) {
        return 0;
    }
    Request request;
    request.op = Op::Send;
    request.hwnd = handle;
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    std::string_view data;
    if (message == WM_COPYDATA) {
        // A pointer means nothing in another process: the bytes travel instead.
        const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copied != nullptr) {
            data = std::string_view(static_cast<const char*>(copied->lpData), copied->cbData);
            request.args[0] = static_cast<int64_t>(copied->dwData);
        }
        request.lParam = 0;
        if (data.size() > MaxText) {
            close(fd);
            setLastError(E2BIG);
            return 0;
        }
    }
    Reply reply;
    int got = -1;
    if (writeRequest(fd, request, data, {})) {
        got = waitReadable(fd, deadline) ? readReply(fd, reply, nullptr, monotonicMs()) : 0;
    }
    close(fd);
    if (got == 0) {
        setLastError(ETIMEDOUT);
        return 0;
    }
    if (got < 0) {
        setLastError(ECONNRESET);
        return 0;
    }
    if (reply.error != 0) {
        setLastError(reply.error);
        return 0;
    }
    return reply.result;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    uint64_t handle = handleValue(hwnd);
    if (handle == 0) {
        setLastError(ESRCH);
        return FALSE;
    }
    if (isLocal(handle)) {
        int before = showLocal(handle, cmdShow);
        if (before < 0) {
            setLastError(ESRCH);
        }
        return before > 0 ? TRUE : FALSE;
    }
    Request request;
    request.op = Op::Show;
    request.args[0] = cmdShow;
    Reply reply;
    if (!askOwner(handle, request, reply)) {
        return FALSE;
    }
    if (reply.error != 0) {
        setLastError(reply.error);
    }
    return reply.result != 0 ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    uint64_t handle = handleValue(hwnd);
    if (handle == 0) {
        setLastError(ESRCH);
        return FALSE;
    }
    if (isLocal(handle)) {
        if (!setPosLocal(handle, handleValue(insertAfter), x, y, cx, cy, flags)) {
            setLastError(ESRCH);
            return FALSE;
        }
        return TRUE;
    }
    Request request;
    request.op = Op::SetPos;
    request.args[0] = static_cast<int64_t>(handleValue(insertAfter));
    request.args[1] = x;
    request.args[2] = y;
    request.args[3] = cx;
    request.args[4] = cy;
    request.args[5] = flags;
    return askOwnerDone(handle, request);
}

BOOL SetForegroundWindow(HWND hwnd) {
    uint64_t handle = handleValue(hwnd);
    bool done = false;
    if (handle != 0 && isLocal(handle)) {
        done = foregroundLocal(handle);
    } else if (handle != 0) {
        Request request;
        request.op = Op::Foreground;
        Reply reply;
        done = askOwner(handle, request, reply) && reply.error == 0;
    }
    if (!done) {
        setLastError(ESRCH);
        return FALSE;
    }
    writeForeground(handle);
    return TRUE;
}

HWND GetForegroundWindow() {
    uint64_t handle = readForeground();
    return handle != 0 && IsWindow(toHandle<HWND>(handle)) ? toHandle<HWND>(handle) : nullptr;
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) {
        setLastError(EINVAL);
        return FALSE;
    }
    *point = {0, 0};
    if (platform::CursorPosProvider provider = state().cursorProvider.load()) {
        provider(point);
    }
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    uint64_t handle = handleValue(hwnd);
    std::string value;
    bool found = false;
    if (handle != 0 && isLocal(handle)) {
        if (std::optional<Window> w = localWindow(handle)) {
            value = w->text;
            found = true;
        }
    } else if (handle != 0) {
        Request request;
        request.op = Op::GetText;
        Reply reply;
        found = askOwner(handle, request, reply, &value) && reply.error == 0;
    }
    if (!found) {
        setLastError(ESRCH);
    }
    if (text == nullptr || maxCount <= 0) {
        return 0;
    }
    size_t length = std::min(value.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(text, value.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    std::lock_guard lock(state().windowsMutex);
    auto it = state().windows.find(handleValue(hwnd));
    if (it == state().windows.end()) {
        setLastError(ESRCH);
        return FALSE;
    }
    it->second.text = text != nullptr ? text : "";
    return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
    uint64_t handle = handleValue(hwnd);
    std::vector<uint64_t> doomed;
    {
        std::lock_guard lock(state().windowsMutex);
        auto it = state().windows.find(handle);
        if (it == state().windows.end() || it->second.tid != currentTid()) {
            setLastError(it == state().windows.end() ? ESRCH : EPERM);
            return FALSE;
        }
        doomed.push_back(handle);
        for (size_t i = 0; i < doomed.size(); ++i) {
            for (const auto& [child, w] : state().windows) {
                if (w.parent == doomed[i]) {
                    doomed.push_back(child);
                }
            }
        }
    }
    for (uint64_t each : doomed) {
        int error = 0;
        callProc(each, WM_DESTROY, 0, 0, error);
    }
    {
        std::lock_guard lock(state().windowsMutex);
        for (uint64_t each : doomed) {
            state().windows.erase(each);
        }
    }
    if (std::shared_ptr<ThreadQueue> queue = ownQueue(false)) {
        std::lock_guard lock(queue->mutex);
        std::erase_if(queue->posted, [&](const Posted& posted) {
            return std::find(doomed.begin(), doomed.end(), handleValue(posted.msg.hwnd)) != doomed.end();
        });
    }
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter) {
    std::shared_ptr<ThreadQueue> queue = ownQueue(true);
    if (!queue || msg == nullptr) {
        setLastError(EINVAL);
        return -1;
    }
    for (;;) {
        queue->clearSignal();
        handleSentItems(*queue);
        if (takePosted(*queue, msg, handleValue(hwnd), minFilter, maxFilter, true)) {
            fillCursor(msg);
            runGetMessageHooks(msg, PM_REMOVE);
            if (queue->pending()) {
                queue->signal();
            }
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        {
            std::lock_guard lock(queue->mutex);
            if (queue->quit && queue->posted.empty()) {
                queue->quit = false;
                *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, 0, {0, 0}};
                lastPoster = getpid(); // PostQuitMessage is this thread's own
                return FALSE;
            }
        }
        pollfd p{queue->fd, POLLIN, 0};
        poll(&p, 1, -1);
    }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeMsg) {
    std::shared_ptr<ThreadQueue> queue = ownQueue(true);
    if (!queue || msg == nullptr) {
        setLastError(EINVAL);
        return FALSE;
    }
    queue->clearSignal();
    handleSentItems(*queue);
    bool remove = (removeMsg & PM_REMOVE) != 0;
    BOOL found = FALSE;
    if (takePosted(*queue, msg, handleValue(hwnd), minFilter, maxFilter, remove)) {
        fillCursor(msg);
        runGetMessageHooks(msg, remove ? PM_REMOVE : PM_NOREMOVE);
        found = TRUE;
    } else {
        std::lock_guard lock(queue->mutex);
        if (queue->quit && queue->posted.empty()) {
            queue->quit = !remove;
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, 0, {0, 0}};
            if (remove) {
                lastPoster = getpid(); // PostQuitMessage is this thread's own
            }
            found = TRUE;
        }
    }
    if (queue->pending()) {
        queue->signal();
    }
    return found;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    int error = 0;
    LRESULT result = callProc(handleValue(msg->hwnd), msg->message, msg->wParam, msg->lParam, error);
    if (error != 0) {
        setLastError(error);
    }
    return result;
}

void PostQuitMessage(int exitCode) {
    if (std::shared_ptr<ThreadQueue> queue = ownQueue(true)) {
        {
            std::lock_guard lock(queue->mutex);
            queue->quit = true;
            queue->quitCode = exitCode;
        }
        queue->signal();
    }
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(currentTid());
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

namespace platform {

HWND createWindow(LPCSTR className, LPCSTR text, HWND parent, int controlId, WNDPROC proc, void* userData,
                  bool visible) {
    uint64_t parentHandle = handleValue(parent);
    if (parentHandle != 0 && !localWindow(parentHandle)) {
        setLastError(EINVAL); // children live in their parent's process
        return nullptr;
    }
    if (!ensureEndpoint() || !ownQueue(true)) {
        return nullptr;
    }
    Window w;
    w.className = className != nullptr ? className : "";
    w.text = text != nullptr ? text : "";
    w.parent = parentHandle;
    w.controlId = controlId;
    w.visible = visible;
    w.tid = currentTid();
    w.proc = proc;
    w.userData = userData;
    uint64_t handle = newHandle();
    std::lock_guard lock(state().windowsMutex);
    state().windows.emplace(handle, std::move(w));
    return toHandle<HWND>(handle);
}

void* windowUserData(HWND hwnd) {
    std::optional<Window> w = localWindow(handleValue(hwnd));
    return w ? w->userData : nullptr;
}

bool setWindowHost(HWND hwnd, WindowHost* host) {
    std::lock_guard lock(state().windowsMutex);
    auto it = state().windows.find(handleValue(hwnd));
    if (it == state().windows.end()) {
        setLastError(ESRCH);
        return false;
    }
    it->second.host = host;
    return true;
}

void noteWindowVisible(HWND hwnd, bool visible) {
    std::lock_guard lock(state().windowsMutex);
    auto it = state().windows.find(handleValue(hwnd));
    if (it != state().windows.end()) {
        it->second.visible = visible;
    }
}

void noteForegroundWindow(HWND hwnd) {
    if (hwnd != nullptr) {
        writeForeground(handleValue(hwnd));
    }
}

int queueFd() {
    std::shared_ptr<ThreadQueue> queue = ownQueue(true);
    return queue ? queue->fd : -1;
}

bool processQueue(int* exitCode) {
    std::shared_ptr<ThreadQueue> queue = ownQueue(true);
    if (!queue) {
        return true;
    }
    queue->clearSignal();
    handleSentItems(*queue);
    size_t budget = 0;
    {
        std::lock_guard lock(queue->mutex);
        budget = queue->posted.size(); // what came later waits for the next round, so the loop stays fair
    }
    for (; budget > 0; --budget) {
        MSG msg{};
        if (!takePosted(*queue, &msg, 0, 0, 0, true)) {
            break;
        }
        if (queue->pending()) {
            queue->signal(); // a nested event loop inside the procedure takes the rest
        }
        fillCursor(&msg);
        runGetMessageHooks(&msg, PM_REMOVE);
        DispatchMessageA(&msg);
        handleSentItems(*queue);
    }
    std::lock_guard lock(queue->mutex);
    if (queue->quit && queue->posted.empty()) {
        queue->quit = false;
        if (exitCode != nullptr) {
            *exitCode = queue->quitCode;
        }
        return false;
    }
    if (!queue->sent.empty() || !queue->posted.empty()) {
        queue->signal();
    }
    return true;
}

DWORD postingProcess() {
    return static_cast<DWORD>(lastPoster);
}

void setSendTimeout(DWORD milliseconds) {
    state().sendTimeout = milliseconds;
}

DWORD sendTimeout() {
    return state().sendTimeout.load();
}

DWORD copyDataLimit() {
    return static_cast<DWORD>(MaxText);
}

void setCursorPosProvider(CursorPosProvider provider) {
    state().cursorProvider = provider;
}

} // namespace platform
