// Thread queues: posting, sent messages handled on the owner's thread, and the pump (GetMessageA,
// PeekMessageA, DispatchMessageA, platform::ProcessQueue), which also stamps each message with the cursor.
#include "platform/Queues.h"
#include "platform/Internal.h"
#include "platform/WindowTable.h"
#include "platform/Wire.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <unordered_map>
#include <vector>

namespace platform::detail {

namespace {

// Every thread queue of this process, by thread id.
struct QueueTable {
    // Guards the map only; the contents of a queue are under that queue's own mutex. The functions
    // here never hold both at once, which rules out a deadlock between them.
    std::mutex Mutex;
    std::unordered_map<pid_t, std::shared_ptr<ThreadQueue>> ByThread;
};

QueueTable& Queues() {
    static QueueTable* table = new QueueTable; // outlives every exit handler that might still look at it
    return *table;
}

// Where the mouse position comes from (platform::SetCursorPosProvider).
std::atomic<CursorPosProvider> CursorProvider{nullptr};

// Drops the queue from the table when its thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> Queue;
    // Only the table's reference and this one are dropped. A thread that got the queue from
    // QueueOf keeps it alive until it has finished with it.
    ~QueueHolder() {
        if (Queue) {
            std::lock_guard lock(Queues().Mutex);
            Queues().ByThread.erase(Queue->Tid);
        }
    }
};
thread_local QueueHolder OwnQueueHolder;

// The sender of the posted message this thread last took off its queue (platform::PostingProcess).
thread_local pid_t LastPoster = 0;

} // namespace

// Returns the calling thread's queue, making and registering it on first use if create is set. The
// result is null when there is none and create is false, or when the queue has no descriptor; the
// latter also sets the error code.
std::shared_ptr<ThreadQueue> OwnQueue(bool create) {
    if (!OwnQueueHolder.Queue && create) {
        auto queue = std::make_shared<ThreadQueue>();
        if (queue->Fd < 0) {
            SetErrorCode(errno);
            return nullptr;
        }
        queue->Tid = CurrentTid();
        std::lock_guard lock(Queues().Mutex);
        Queues().ByThread[queue->Tid] = queue;
        OwnQueueHolder.Queue = queue;
    }
    return OwnQueueHolder.Queue;
}

// The shared pointer is copied under the lock, so the result stays valid even if the owning thread
// ends right afterwards.
std::shared_ptr<ThreadQueue> QueueOf(pid_t tid) {
    std::lock_guard lock(Queues().Mutex);
    auto it = Queues().ByThread.find(tid);
    return it == Queues().ByThread.end() ? nullptr : it->second;
}

// Fails once MaxWaitingSends remote items wait; local sends and tasks do not count towards that
// limit. The item is moved from only on success, so after false the caller still holds it with its
// reply descriptor.
bool QueueRemoteSend(ThreadQueue& queue, SentItem& item) {
    {
        std::lock_guard lock(queue.Mutex);
        const auto waiting = std::count_if(queue.Sent.begin(), queue.Sent.end(),
                                           [](const SentItem& sent) { return sent.Remote; });
        if (static_cast<size_t>(waiting) >= MaxWaitingSends) {
            return false;
        }
        queue.Sent.push_back(std::move(item));
    }
    queue.Signal();
    return true;
}

// Closes the reply descriptors whose deadline has passed and returns the earliest deadline still
// ahead, or 0 if there is none. With now at 1000 and deadlines 900, 1200 and 1500, the first is
// closed and 1200 is returned.
uint64_t DropExpiredAnswers(uint64_t now) {
    // The queues are copied out first, so the table is not locked while each queue's mutex is
    // taken in turn.
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        std::lock_guard lock(Queues().Mutex);
        for (const auto& entry : Queues().ByThread) {
            queues.push_back(entry.second);
        }
    }
    uint64_t next = 0;
    for (const auto& queue : queues) {
        std::lock_guard lock(queue->Mutex);
        for (SentItem& item : queue->Sent) {
            if (!item.Remote || item.ReplyFd < 0) {
                continue;
            }
            if (item.Deadline <= now) {
                close(item.ReplyFd);
                // The item stays queued and its message is still handled; with -1 here HandleSent
                // just sends no answer.
                item.ReplyFd = -1;
            } else if (next == 0 || item.Deadline < next) {
                next = item.Deadline;
            }
        }
    }
    return next;
}

// Runs the task at once on the calling thread, otherwise queues it and returns without waiting. If
// the target thread has no queue, the task is dropped.
void RunOnThread(pid_t tid, std::function<void()> task) {
    if (tid == CurrentTid()) {
        task();
        return;
    }
    std::shared_ptr<ThreadQueue> queue = QueueOf(tid);
    if (!queue) {
        return;
    }
    SentItem item;
    item.Task = std::move(task);
    {
        std::lock_guard lock(queue->Mutex);
        queue->Sent.push_back(std::move(item));
    }
    queue->Signal();
}

bool PostLocal(uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, pid_t sender) {
    pid_t tid = CurrentTid();
    if (handle != 0) {
        std::optional<Window> w = LocalWindow(handle);
        if (!w) {
            return false;
        }
        tid = w->Tid;
    }
    // Handle 0 posts to the calling thread, whose queue is made if needed. Another thread's queue
    // is never made here, so the post fails if the window's thread has none.
    std::shared_ptr<ThreadQueue> queue = handle == 0 ? OwnQueue(true) : QueueOf(tid);
    if (!queue) {
        return false;
    }
    // The time is that of posting. The cursor position stays zero until the message is taken, when
    // FillCursor sets it.
    MSG msg{ToHandle<HWND>(handle), message, wParam, lParam, static_cast<DWORD>(MonotonicMs()), {0, 0}};
    {
        std::lock_guard lock(queue->Mutex);
        queue->Posted.push_back({msg, sender});
    }
    queue->Signal();
    return true;
}

LRESULT CallProc(uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, int& error) {
    std::optional<Window> w = LocalWindow(handle);
    // A window procedure runs only on the thread that owns the window. An unknown window or a
    // wrong thread gives ESRCH, while a window without a procedure gives 0 and no error.
    if (!w || w->Tid != CurrentTid()) {
        error = ESRCH;
        return 0;
    }
    error = 0;
    return w->Proc != nullptr ? w->Proc(ToHandle<HWND>(handle), message, wParam, lParam) : 0;
}

namespace {

void HandleSent(SentItem& item) {
    if (item.Task) {
        item.Task();
        return;
    }
    int error = 0;
    // A pointer from another process means nothing here, so for a remote WM_COPYDATA the structure
    // is rebuilt over the bytes held in the item. It is valid only until the procedure returns.
    COPYDATASTRUCT copied{item.DataTag, DWORD(item.Data.size()), item.Data.data()};
    const LPARAM lParam =
        item.Message == WM_COPYDATA && item.Remote ? reinterpret_cast<LPARAM>(&copied) : item.LParam;
    LRESULT result = CallProc(item.Hwnd, item.Message, item.WParam, lParam, error);
    if (item.ReplyFd >= 0) {
        Reply reply;
        reply.Result = result;
        reply.Error = error;
        reply.Serial = item.ReplySerial;
        WriteReply(item.ReplyFd, reply, {});
        close(item.ReplyFd);
        item.ReplyFd = -1;
    } else if (item.Local) {
        // The result has to be in place before the write below wakes the waiting sender, which
        // then reads it.
        item.Local->Result = result;
        item.Local->Error = error;
        item.Local->Done = true;
        uint64_t one = 1;
        (void)!write(item.Local->Fd, &one, sizeof one);
    }
}

void HandleSentItems(ThreadQueue& queue) {
    for (;;) {
        std::optional<SentItem> item;
        {
            // The lock covers only the removal of one item. The procedure then runs unlocked,
            // because it may post or send to this same queue, or pump it and take the items that
            // follow.
            std::lock_guard lock(queue.Mutex);
            if (queue.Sent.empty()) {
                return;
            }
            item.emplace(std::move(queue.Sent.front()));
            queue.Sent.pop_front();
        }
        HandleSent(*item);
    }
}

// A zero hwnd matches every window, and two zero filters match every message. Otherwise both ends
// are included: with 5 and 9, message 9 matches and 10 does not.
bool Matches(const MSG& msg, uint64_t hwnd, UINT minFilter, UINT maxFilter) {
    if (hwnd != 0 && HandleValue(msg.hwnd) != hwnd) {
        return false;
    }
    return (minFilter == 0 && maxFilter == 0) || (msg.message >= minFilter && msg.message <= maxFilter);
}

// Takes the oldest match; messages that do not match keep their place. Without remove the message
// stays queued and LastPoster is unchanged.
bool TakePosted(ThreadQueue& queue, MSG* out, uint64_t hwnd, UINT minFilter, UINT maxFilter, bool remove) {
    std::lock_guard lock(queue.Mutex);
    for (auto it = queue.Posted.begin(); it != queue.Posted.end(); ++it) {
        if (Matches(it->Msg, hwnd, minFilter, maxFilter)) {
            *out = it->Msg;
            if (remove) {
                LastPoster = it->Sender; // before the hooks and the window procedure see the message
                queue.Posted.erase(it);
            }
            return true;
        }
    }
    return false;
}

void FillCursor(MSG* msg) {
    if (CursorPosProvider provider = CursorProvider.load()) {
        provider(&msg->pt);
    }
}

} // namespace

// Waits for fd until deadline, an absolute MonotonicMs time, and meanwhile handles messages sent
// to this thread. Without that, two threads sending to each other would both wait until their
// deadlines. Posted messages are left alone.
bool WaitReadable(int fd, uint64_t deadline) {
    std::shared_ptr<ThreadQueue> queue = OwnQueue(false);
    bool consumed = false;
    bool readable = false;
    for (;;) {
        uint64_t now = MonotonicMs();
        if (now >= deadline) {
            break;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {queue ? queue->Fd : -1, POLLIN, 0}};
        int n = poll(fds, queue ? 2 : 1, static_cast<int>(deadline - now));
        // A failed poll, as when a signal interrupts it, is tried again; the deadline check at the
        // top still ends the loop.
        if (n < 0) {
            continue;
        }
        // Any event counts, a hang-up or error included, so the caller finds out the reason by
        // reading.
        if (fds[0].revents != 0) {
            readable = true;
            break;
        }
        if (queue && fds[1].revents != 0) {
            // Cleared before the items are handled, so one that arrives meanwhile raises the
            // signal again. The other way round its wake-up could be lost.
            queue->ClearSignal();
            consumed = true;
            HandleSentItems(*queue);
        }
    }
    if (consumed && queue->Pending()) {
        queue->Signal(); // posted messages still wait for the thread's own loop
    }
    return readable;
}

} // namespace platform::detail

using namespace platform::detail;

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) {
        SetErrorCode(EINVAL);
        return FALSE;
    }
    *point = {0, 0};
    if (platform::CursorPosProvider provider = CursorProvider.load()) {
        provider(point);
    }
    return TRUE;
}

// Serves sent messages first, then posted ones, then a pending quit, and sleeps only when none of
// these is there. Returns -1 on failure, which a loop testing for non-zero would take for a
// message.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter) {
    std::shared_ptr<ThreadQueue> queue = OwnQueue(true);
    if (!queue || msg == nullptr) {
        SetErrorCode(EINVAL);
        return -1;
    }
    for (;;) {
        queue->ClearSignal();
        HandleSentItems(*queue);
        if (TakePosted(*queue, msg, HandleValue(hwnd), minFilter, maxFilter, true)) {
            FillCursor(msg);
            RunGetMessageHooks(msg, PM_REMOVE);
            // Clearing the signal covered everything queued, not just the message taken. It is
            // raised again so that a poll on the descriptor, such as the Qt notifier's, notices
            // the rest.
            if (queue->Pending()) {
                queue->Signal();
            }
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        {
            std::lock_guard lock(queue->Mutex);
            // The quit waits until no posted message is left, even one that the filter skips, so
            // work posted before PostQuitMessage is not lost.
            if (queue->Quit && queue->Posted.empty()) {
                queue->Quit = false;
                *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->QuitCode), 0, 0, {0, 0}};
                LastPoster = getpid(); // PostQuitMessage is this thread's own
                return FALSE;
            }
        }
        pollfd p{queue->Fd, POLLIN, 0};
        // The signal was cleared at the top of the loop, so this sleeps until something new
        // arrives and then looks again.
        poll(&p, 1, -1);
    }
}

// Looks once and never waits for a message, though it does run the procedures of messages already
// sent to this thread.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeMsg) {
    std::shared_ptr<ThreadQueue> queue = OwnQueue(true);
    if (!queue || msg == nullptr) {
        SetErrorCode(EINVAL);
        return FALSE;
    }
    queue->ClearSignal();
    HandleSentItems(*queue);
    bool remove = (removeMsg & PM_REMOVE) != 0;
    BOOL found = FALSE;
    if (TakePosted(*queue, msg, HandleValue(hwnd), minFilter, maxFilter, remove)) {
        FillCursor(msg);
        RunGetMessageHooks(msg, remove ? PM_REMOVE : PM_NOREMOVE);
        found = TRUE;
    } else {
        std::lock_guard lock(queue->Mutex);
        if (queue->Quit && queue->Posted.empty()) {
            // A look without PM_REMOVE leaves the quit pending, so a later call reports it again.
            queue->Quit = !remove;
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->QuitCode), 0, 0, {0, 0}};
            if (remove) {
                LastPoster = getpid(); // PostQuitMessage is this thread's own
            }
            found = TRUE;
        }
    }
    if (queue->Pending()) {
        queue->Signal();
    }
    return found;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // A message without a window belongs to the thread itself and has no procedure to go to.
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    int error = 0;
    LRESULT result = CallProc(HandleValue(msg->hwnd), msg->message, msg->wParam, msg->lParam, error);
    if (error != 0) {
        SetErrorCode(error);
    }
    return result;
}

void PostQuitMessage(int exitCode) {
    if (std::shared_ptr<ThreadQueue> queue = OwnQueue(true)) {
        {
            std::lock_guard lock(queue->Mutex);
            // Kept as a flag rather than a posted message, which lets the pumps deliver it last.
            // If called twice before it is taken, the later exit code counts.
            queue->Quit = true;
            queue->QuitCode = exitCode;
        }
        queue->Signal();
    }
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(CurrentTid());
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

namespace platform {

int QueueFd() {
    // Makes the queue if needed, so an event loop can watch the descriptor before the first
    // message arrives.
    std::shared_ptr<ThreadQueue> queue = OwnQueue(true);
    return queue ? queue->Fd : -1;
}

bool ProcessQueue(int* exitCode) {
    std::shared_ptr<ThreadQueue> queue = OwnQueue(true);
    if (!queue) {
        // True although nothing was done, because the caller takes false as a request to quit.
        return true;
    }
    queue->ClearSignal();
    HandleSentItems(*queue);
    size_t budget = 0;
    {
        std::lock_guard lock(queue->Mutex);
        budget = queue->Posted.size(); // what came later waits for the next round, so the loop stays fair
    }
    // With three messages waiting, three are handled here; two that their procedures post remain,
    // and the signal raised at the end brings the next round.
    for (; budget > 0; --budget) {
        MSG msg{};
        // Can come up empty before the budget is used, when a nested loop in a procedure has
        // already taken the messages.
        if (!TakePosted(*queue, &msg, 0, 0, 0, true)) {
            break;
        }
        if (queue->Pending()) {
            queue->Signal(); // a nested event loop inside the procedure takes the rest
        }
        FillCursor(&msg);
        RunGetMessageHooks(&msg, PM_REMOVE);
        DispatchMessageA(&msg);
        // Senders are waiting for answers, so their messages are served between posted ones rather
        // than after the whole batch.
        HandleSentItems(*queue);
    }
    std::lock_guard lock(queue->Mutex);
    if (queue->Quit && queue->Posted.empty()) {
        queue->Quit = false;
        if (exitCode != nullptr) {
            *exitCode = queue->QuitCode;
        }
        return false;
    }
    // Makes the descriptor readable again for whatever is left, or the event loop would not call
    // back until the next new message.
    if (!queue->Sent.empty() || !queue->Posted.empty()) {
        queue->Signal();
    }
    return true;
}

DWORD PostingProcess() {
    // Kept for each thread separately, and 0 until that thread has taken its first message.
    return static_cast<DWORD>(LastPoster);
}

void SetCursorPosProvider(CursorPosProvider provider) {
    // Applies to the whole process, and any thread's pump may call the provider. Null goes back to
    // reporting 0, 0.
    CursorProvider = provider;
}

} // namespace platform
