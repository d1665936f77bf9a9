// The window calls of Messages.h, for windows of this process and of others: finding them, posting and
// sending to them, showing, moving and raising them, their texts, and destroying them.
#include "platform/Internal.h"
#include "platform/Messages.h"
#include "platform/Queues.h"
#include "platform/WindowTable.h"
#include "platform/Wire.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::detail {

namespace {

// The process and thread ids in the temporary name keep simultaneous writers apart, and the rename
// replaces the old file in one step. A failure is silent and leaves the previous foreground window
// recorded.
void WriteForeground(uint64_t handle) {
    std::string path = DesktopFile("foreground");
    std::string temp = path + "." + std::to_string(getpid()) + "." + std::to_string(CurrentTid()) + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%llx\n", static_cast<unsigned long long>(handle));
    if (std::fclose(file) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
    }
}

// Gives 0 when there is no file or no number in it. The handle may belong to a window that is
// gone, so GetForegroundWindow checks it.
uint64_t ReadForeground() {
    FILE* file = std::fopen(DesktopFile("foreground").c_str(), "r");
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

// The defaults describe a window that does not exist, and callers pass them on as they are: thread
// 0, process 0, not visible.
struct WindowInfo {
    bool Exists = false;
    DWORD Tid = 0;
    DWORD Pid = 0;
    bool Visible = false;
};

// Reads local windows from the table and asks the owning process about others. An owner that does
// not answer counts the same as a missing window.
WindowInfo WindowInfoOf(uint64_t handle) {
    WindowInfo info;
    if (handle == 0 || HandleOwner(handle) <= 0) {
        return info;
    }
    if (IsLocal(handle)) {
        std::optional<Window> w = LocalWindow(handle);
        if (w) {
            // The lock is dropped between the two lookups, so a window destroyed in between can be
            // reported as existing but not visible.
            info = {true, static_cast<DWORD>(w->Tid), static_cast<DWORD>(getpid()), VisibleLocal(handle)};
        }
        return info;
    }
    Request request;
    request.Operation = Op::WindowInfo;
    Reply reply;
    if (AskOwner(handle, request, reply) && reply.Error == 0 && reply.Result != 0) {
        // The reply's order is thread id, process id, visibility.
        info = {true, static_cast<DWORD>(reply.Values[0]), static_cast<DWORD>(reply.Values[1]),
                reply.Values[2] != 0};
    }
    return info;
}

} // namespace

} // namespace platform::detail

using namespace platform::detail;

// Searches this process first, then each peer in turn, and stops at the first match. A peer that
// fails or answers too late is passed over, and each one asked can cost up to QueryTimeout.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    if (uint64_t handle = FindLocal(className, windowName)) {
        return ToHandle<HWND>(handle);
    }
    Request request;
    request.Operation = Op::FindWindow;
    // Null means "match any" but travels as an empty string, so these bits tell the two apart: 1
    // for a class, 2 for a text, 3 for both.
    request.Args[0] = (className != nullptr ? 1 : 0) | (windowName != nullptr ? 2 : 0);
    std::string_view cls = className != nullptr ? className : "";
    std::string_view text = windowName != nullptr ? windowName : "";
    for (pid_t pid : DesktopPeers()) {
        Reply reply;
        // A peer can only offer its own windows: a handle whose owner is another process is
        // ignored and the search goes on.
        if (CallProcess(pid, request, cls, text, reply, nullptr, QueryTimeout()) && reply.Result != 0 &&
            HandleOwner(static_cast<uint64_t>(reply.Result)) == pid) {
            return ToHandle<HWND>(static_cast<uint64_t>(reply.Result));
        }
    }
    SetErrorCode(ESRCH);
    return nullptr;
}

HWND GetDlgItem(HWND hDlg, int id) {
    uint64_t parent = HandleValue(hDlg);
    if (parent == 0) {
        SetErrorCode(EINVAL);
        return nullptr;
    }
    uint64_t found = 0;
    if (IsLocal(parent)) {
        found = DlgItemLocal(parent, id);
    } else {
        Request request;
        request.Operation = Op::DlgItem;
        request.Args[0] = id;
        Reply reply;
        // Children live in their parent's process, so an answer naming a window of another process
        // is dropped.
        if (AskOwner(parent, request, reply) &&
            HandleOwner(static_cast<uint64_t>(reply.Result)) == HandleOwner(parent)) {
            found = static_cast<uint64_t>(reply.Result);
        }
    }
    if (found == 0) {
        SetErrorCode(ESRCH);
    }
    return ToHandle<HWND>(found);
}

// For a missing window both ids are 0, and processId is still written.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    WindowInfo info = WindowInfoOf(HandleValue(hwnd));
    if (!info.Exists) {
        SetErrorCode(ESRCH);
    }
    if (processId != nullptr) {
        *processId = info.Pid;
    }
    return info.Tid;
}

BOOL IsWindow(HWND hwnd) {
    return WindowInfoOf(HandleValue(hwnd)).Exists ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    return WindowInfoOf(HandleValue(hwnd)).Visible ? TRUE : FALSE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        SetErrorCode(EINVAL); // its record outlives no send
        return FALSE;
    }
    uint64_t handle = HandleValue(hwnd);
    // A null handle takes the local path here, whereas SendMessageA refuses it.
    if (handle == 0 || IsLocal(handle)) {
        if (!PostLocal(handle, message, wParam, lParam, getpid())) {
            SetErrorCode(ESRCH);
            return FALSE;
        }
        return TRUE;
    }
    Request request;
    request.Operation = Op::Post;
    request.Message = message;
    request.WParam = wParam;
    request.LParam = lParam;
    return AskOwnerDone(handle, request);
}

// Takes one of three routes: a direct call for a window of this thread, a queued item for another
// thread of this process, a connection of its own for another process. A result of 0 may be a real
// answer or a failure; only the error code tells them apart.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    uint64_t handle = HandleValue(hwnd);
    if (handle == 0 || HandleOwner(handle) <= 0) {
        SetErrorCode(ESRCH);
        return 0;
    }
    // A fixed end time rather than a duration, so the time already spent on earlier steps counts
    // against the wait for the answer.
    uint64_t deadline = MonotonicMs() + platform::SendTimeout();
    if (IsLocal(handle)) {
        std::optional<Window> w = LocalWindow(handle);
        if (!w) {
            SetErrorCode(ESRCH);
            return 0;
        }
        // The direct call has to come before the queue: a thread that queued an item to itself
        // would be waiting for work that it must do itself. No time limit applies on this route.
        if (w->Tid == CurrentTid()) {
            int error = 0;
            return CallProc(handle, message, wParam, lParam, error);
        }
        std::shared_ptr<ThreadQueue> queue = QueueOf(w->Tid);
        if (!queue) {
            SetErrorCode(ESRCH);
            return 0;
        }
        // Shared between this call and the queued item, so the owner's thread can still store its
        // answer after this call has timed out and returned.
        auto answer = std::make_shared<LocalAnswer>();
        SentItem item;
        item.Hwnd = handle;
        item.Message = message;
        item.WParam = wParam;
        item.LParam = lParam;
        item.Local = answer;
        {
            std::lock_guard lock(queue->Mutex);
            queue->Sent.push_back(std::move(item));
        }
        // Signalled after the queue's mutex is released, so the woken thread does not run straight
        // into a held lock.
        queue->Signal();
        // A timeout does not take the item back out of the queue, so the message may still be
        // handled after ETIMEDOUT was reported.
        if (!WaitReadable(answer->Fd, deadline) || !answer->Done) {
            SetErrorCode(ETIMEDOUT);
            return 0;
        }
        if (answer->Error != 0) {
            SetErrorCode(answer->Error);
        }
        return answer->Result;
    }
    // Its own connection: the answer may take long, and kept connections serve quick requests.
    int fd = ConnectProcess(HandleOwner(handle), static_cast<int>(platform::SendTimeout()));
    if (fd < 0) {
        return 0;
    }
    Request request;
    request.Operation = Op::Send;
    request.Hwnd = handle;
    request.Message = message;
    request.WParam = wParam;
    request.LParam = lParam;
    std::string_view data;
    if (message == WM_COPYDATA) {
        // A pointer means nothing in another process: the bytes travel instead.
        const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copied != nullptr) {
            // Only a view of the caller's bytes, which must stay valid until WriteRequest has sent
            // them.
            data = std::string_view(static_cast<const char*>(copied->lpData), copied->cbData);
            request.Args[0] = static_cast<int64_t>(copied->dwData);
        }
        request.LParam = 0;
        // Checked before anything is written, so the receiver never gets part of an oversized
        // record. The connection is already open and must be closed here.
        if (data.size() > MaxText) {
            close(fd);
            SetErrorCode(E2BIG);
            return 0;
        }
    }
    Reply reply;
    // Above 0 a reply was read, 0 means time ran out, below 0 the connection failed. It stays -1
    // when WriteRequest returns 0.
    int got = -1;
    if (uint32_t serial = WriteRequest(fd, request, data, {})) {
        got = WaitReadable(fd, deadline) ? ReadReply(fd, serial, reply, nullptr, MonotonicMs()) : 0;
    }
    close(fd);
    if (got == 0) {
        SetErrorCode(ETIMEDOUT);
        return 0;
    }
    if (got < 0) {
        SetErrorCode(ECONNRESET);
        return 0;
    }
    if (reply.Error != 0) {
        SetErrorCode(reply.Error);
        return 0;
    }
    return reply.Result;
}

// Returns the earlier visibility, not success. Showing a hidden window gives FALSE without an
// error, and a missing local window gives FALSE with ESRCH.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    uint64_t handle = HandleValue(hwnd);
    if (handle == 0) {
        SetErrorCode(ESRCH);
        return FALSE;
    }
    if (IsLocal(handle)) {
        int before = ShowLocal(handle, cmdShow);
        if (before < 0) {
            SetErrorCode(ESRCH);
        }
        return before > 0 ? TRUE : FALSE;
    }
    Request request;
    request.Operation = Op::Show;
    request.Args[0] = cmdShow;
    Reply reply;
    if (!AskOwner(handle, request, reply)) {
        return FALSE;
    }
    if (reply.Error != 0) {
        SetErrorCode(reply.Error);
    }
    return reply.Result != 0 ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    uint64_t handle = HandleValue(hwnd);
    if (handle == 0) {
        SetErrorCode(ESRCH);
        return FALSE;
    }
    if (IsLocal(handle)) {
        if (!SetPosLocal(handle, HandleValue(insertAfter), x, y, cx, cy, flags)) {
            SetErrorCode(ESRCH);
            return FALSE;
        }
        return TRUE;
    }
    Request request;
    request.Operation = Op::SetPos;
    // The owner gets the arguments by position: insertAfter, x, y, cx, cy, flags.
    request.Args[0] = static_cast<int64_t>(HandleValue(insertAfter));
    request.Args[1] = x;
    request.Args[2] = y;
    request.Args[3] = cx;
    request.Args[4] = cy;
    request.Args[5] = flags;
    return AskOwnerDone(handle, request);
}

// The foreground file is written only once the request has succeeded, so a failed call leaves the
// recorded window alone. Each failure is reported as ESRCH, whatever the owner answered.
BOOL SetForegroundWindow(HWND hwnd) {
    uint64_t handle = HandleValue(hwnd);
    bool done = false;
    if (handle != 0 && IsLocal(handle)) {
        done = ForegroundLocal(handle);
    } else if (handle != 0) {
        Request request;
        request.Operation = Op::Foreground;
        Reply reply;
        done = AskOwner(handle, request, reply) && reply.Error == 0;
    }
    if (!done) {
        SetErrorCode(ESRCH);
        return FALSE;
    }
    WriteForeground(handle);
    return TRUE;
}

// The file can outlive the window it names, so the handle is checked first; for a window of
// another process that means asking its owner.
HWND GetForegroundWindow() {
    uint64_t handle = ReadForeground();
    return handle != 0 && IsWindow(ToHandle<HWND>(handle)) ? ToHandle<HWND>(handle) : nullptr;
}

// For a missing window the buffer still receives an empty string, and ESRCH is set.
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    uint64_t handle = HandleValue(hwnd);
    std::string value;
    bool found = false;
    if (handle != 0 && IsLocal(handle)) {
        if (std::optional<Window> w = LocalWindow(handle)) {
            value = w->Text;
            found = true;
        }
    } else if (handle != 0) {
        Request request;
        request.Operation = Op::GetText;
        Reply reply;
        found = AskOwner(handle, request, reply, &value) && reply.Error == 0;
    }
    if (!found) {
        SetErrorCode(ESRCH);
    }
    if (text == nullptr || maxCount <= 0) {
        return 0;
    }
    // One place is kept for the terminator: "Settings" with maxCount 6 is stored as "Setti" and 5
    // is returned. The test above keeps maxCount - 1 from going negative and turning into a huge
    // size.
    size_t length = std::min(value.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(text, value.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

// Changes the table only, and tells neither the host nor the window procedure. A window of another
// process is not in this table, so it gives ESRCH.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    std::lock_guard lock(Windows().Mutex);
    auto it = Windows().ByHandle.find(HandleValue(hwnd));
    if (it == Windows().ByHandle.end()) {
        SetErrorCode(ESRCH);
        return FALSE;
    }
    it->second.Text = text != nullptr ? text : "";
    return TRUE;
}

// Works in a fixed order: collect the window and its descendants, send each WM_DESTROY, erase
// them, then drop their posted messages.
BOOL DestroyWindow(HWND hwnd) {
    uint64_t handle = HandleValue(hwnd);
    std::vector<uint64_t> doomed;
    {
        std::lock_guard lock(Windows().Mutex);
        auto it = Windows().ByHandle.find(handle);
        if (it == Windows().ByHandle.end() || it->second.Tid != CurrentTid()) {
            SetErrorCode(it == Windows().ByHandle.end() ? ESRCH : EPERM);
            return FALSE;
        }
        doomed.push_back(handle);
        // The list grows while it is walked, hence the index instead of an iterator. With 2 a
        // child of 1 and 3 a child of 2, it goes from 1 to 1, 2 and then 1, 2, 3, so parents come
        // before their children.
        for (size_t i = 0; i < doomed.size(); ++i) {
            for (const auto& [child, w] : Windows().ByHandle) {
                if (w.Parent == doomed[i]) {
                    doomed.push_back(child);
                }
            }
        }
    }
    // Runs without the lock, since a window procedure may call functions that take it. The windows
    // are still in the table, so their text and user data can be read during WM_DESTROY.
    for (uint64_t each : doomed) {
        int error = 0;
        CallProc(each, WM_DESTROY, 0, 0, error);
    }
    {
        std::lock_guard lock(Windows().Mutex);
        for (uint64_t each : doomed) {
            // Erasing by key does nothing when a procedure has already destroyed one of these
            // windows itself.
            Windows().ByHandle.erase(each);
        }
    }
    if (std::shared_ptr<ThreadQueue> queue = OwnQueue(false)) {
        std::lock_guard lock(queue->Mutex);
        // Otherwise the pump could still hand out messages for handles that no longer exist.
        std::erase_if(queue->Posted, [&](const PostedMessage& posted) {
            return std::find(doomed.begin(), doomed.end(), HandleValue(posted.Msg.hwnd)) != doomed.end();
        });
    }
    return TRUE;
}

namespace platform {

void NoteForegroundWindow(HWND hwnd) {
    // Null is ignored, so the last recorded window stays in the file.
    if (hwnd != nullptr) {
        WriteForeground(HandleValue(hwnd));
    }
}

} // namespace platform
