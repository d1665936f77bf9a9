// The message queue of each thread: the sent items and posted messages waiting for it, and the parts of the
// pump other files use.
#pragma once

#include "platform/Messages.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace platform::detail {

// The answer to a message sent from another thread of this process.
struct LocalAnswer {
    int Fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::atomic<bool> Done{false};
    LRESULT Result = 0;
    int Error = 0;
    ~LocalAnswer() { close(Fd); }
};

// Something the owner thread must do before it takes posted messages: a sent message (answered on ReplyFd
// for another process, through Local for another thread) or a task on one of its windows.
struct SentItem {
    uint64_t Hwnd = 0;
    UINT Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    int ReplyFd = -1;
    uint32_t ReplySerial = 0; // of the request the answer on ReplyFd is for
    std::shared_ptr<LocalAnswer> Local;
    std::function<void()> Task;
    // WM_COPYDATA from another process: the bytes, handed to the window in a record of our own.
    std::string Data;
    ULONG_PTR DataTag = 0;
    // Sent by another process; its answer goes to ReplyFd until Deadline (monotonic ms), when the sender
    // has stopped waiting: the descriptor is closed then and the message handled without an answer.
    bool Remote = false;
    uint64_t Deadline = 0;

    SentItem() = default;
    SentItem(const SentItem&) = delete;
    SentItem& operator=(const SentItem&) = delete;
    SentItem(SentItem&& other) noexcept
        : Hwnd(other.Hwnd), Message(other.Message), WParam(other.WParam), LParam(other.LParam),
          ReplyFd(std::exchange(other.ReplyFd, -1)), ReplySerial(other.ReplySerial),
          Local(std::move(other.Local)), Task(std::move(other.Task)), Data(std::move(other.Data)),
          DataTag(other.DataTag), Remote(other.Remote), Deadline(other.Deadline) {}
    SentItem& operator=(SentItem&&) = delete;
    ~SentItem() {
        if (ReplyFd >= 0) {
            close(ReplyFd); // never answered: the sender sees the connection end
        }
    }
};

// A posted message waiting in its queue, with the process that posted it (platform::PostingProcess).
struct PostedMessage {
    MSG Msg;
    pid_t Sender = 0;
};

struct ThreadQueue {
    pid_t Tid = 0;
    int Fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::mutex Mutex;
    std::deque<SentItem> Sent;
    std::deque<PostedMessage> Posted;
    bool Quit = false;
    int QuitCode = 0;

    ~ThreadQueue() { close(Fd); }
    void Signal() const {
        uint64_t one = 1;
        (void)!write(Fd, &one, sizeof one);
    }
    void ClearSignal() const {
        uint64_t value = 0;
        (void)!read(Fd, &value, sizeof value);
    }
    bool Pending() {
        std::lock_guard lock(Mutex);
        return !Sent.empty() || !Posted.empty() || Quit;
    }
};

// The calling thread's queue, made on first use when create is set; null when there is none.
std::shared_ptr<ThreadQueue> OwnQueue(bool create);
std::shared_ptr<ThreadQueue> QueueOf(pid_t tid);

// Sent messages from other processes that may wait in one thread's queue; past that a send is refused at
// once (EBUSY), so a busy window cannot gather descriptors without end.
constexpr size_t MaxWaitingSends = 64;

// Queues a message another process sent (item.Remote, with its ReplyFd), unless MaxWaitingSends wait
// already: false then, and the item is left as it was.
bool QueueRemoteSend(ThreadQueue& queue, SentItem& item);

// Closes the answer descriptors of sent messages whose sender has stopped waiting (their deadline is
// past `now`); returns the earliest deadline still to come, 0 when none.
uint64_t DropExpiredAnswers(uint64_t now);

// Runs task on the owner thread of a window: at once when that is the calling thread, else from its queue.
void RunOnThread(pid_t tid, std::function<void()> task);

// Queues a posted message for a window of this process (or, handle 0, the calling thread); sender is the
// process that posted it.
bool PostLocal(uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, pid_t sender);

// Calls the procedure of a window of the calling thread (error ESRCH when it is not one).
LRESULT CallProc(uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, int& error);

// Waits until fd is readable or the deadline passes, handling messages sent to this thread meanwhile.
bool WaitReadable(int fd, uint64_t deadline);

} // namespace platform::detail
