// The window table: this process's windows by handle, the lookups other files and processes make, and
// the show/move/raise requests handed to each window's owner thread; platform::CreateLayerWindow and friends.
#include "platform/WindowTable.h"
#include "platform/Internal.h"
#include "platform/Queues.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace platform::detail {

// Code that touches ByHandle holds Mutex. The mutex is not recursive, so the lookups below must
// not be called by a thread that already holds it.
WindowTable& Windows() {
    static WindowTable* table = new WindowTable; // outlives every exit handler that might still look at it
    return *table;
}

// The copy stays readable after the window is destroyed, but changes to it do not reach the table,
// and it does not keep Host or UserData alive.
std::optional<Window> LocalWindow(uint64_t handle) {
    std::lock_guard lock(Windows().Mutex);
    auto it = Windows().ByHandle.find(handle);
    if (it == Windows().ByHandle.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool IsLocal(uint64_t handle) {
    return HandleOwner(handle) == getpid();
}

namespace {

// Folds only A to Z, whatever the locale: "Main" equals "MAIN", while bytes outside ASCII must
// match exactly. The size test comes first because std::equal reads as many characters of b as a
// has.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

} // namespace

// The map is ordered by handle, so among several matches the lowest handle wins. Hidden windows
// are found too.
uint64_t FindLocal(const char* className, const char* text) {
    std::lock_guard lock(Windows().Mutex);
    for (const auto& [handle, w] : Windows().ByHandle) {
        if (w.Parent == 0 && (className == nullptr || SameText(w.ClassName, className)) &&
            (text == nullptr || SameText(w.Text, text))) {
            return handle;
        }
    }
    return 0;
}

// Looks at direct children only, and the lowest handle wins when an id is used twice.
uint64_t DlgItemLocal(uint64_t parent, int id) {
    std::lock_guard lock(Windows().Mutex);
    for (const auto& [handle, w] : Windows().ByHandle) {
        if (w.Parent == parent && w.ControlId == id) {
            return handle;
        }
    }
    return 0;
}

// Walks from the window up to its top-level parent under one lock. A visible child of a hidden
// parent passes the first step and fails the second. A missing window or ancestor gives false.
bool VisibleLocal(uint64_t handle) {
    std::lock_guard lock(Windows().Mutex);
    // The depth limit ends the walk after 64 levels, so a loop in the Parent links could not hold
    // the lock forever.
    for (int depth = 0; handle != 0 && depth < 64; ++depth) {
        auto it = Windows().ByHandle.find(handle);
        if (it == Windows().ByHandle.end() || !it->second.Visible) {
            return false;
        }
        handle = it->second.Parent;
    }
    return true;
}

namespace {

// Looked up when the request runs on the owner's thread, so a window destroyed meanwhile yields
// null and is skipped. The lock is released before the host is used, which lets the host call
// NoteWindowVisible.
WindowHost* HostOf(uint64_t handle) {
    std::lock_guard lock(Windows().Mutex);
    auto it = Windows().ByHandle.find(handle);
    return it == Windows().ByHandle.end() ? nullptr : it->second.Host;
}

} // namespace

// -1 when there is no such window, else whether it was visible.
int ShowLocal(uint64_t handle, int cmdShow) {
    pid_t tid = 0;
    bool before = false;
    {
        std::lock_guard lock(Windows().Mutex);
        auto it = Windows().ByHandle.find(handle);
        if (it == Windows().ByHandle.end()) {
            return -1;
        }
        before = it->second.Visible;
        // The table changes at once, without waiting for the host to act. Every command except
        // SW_HIDE counts as visible.
        it->second.Visible = cmdShow != SW_HIDE;
        tid = it->second.Tid;
    }
    // Called after the lock is released, because the closure locks the same mutex in HostOf.
    RunOnThread(tid, [handle, cmdShow] {
        if (WindowHost* host = HostOf(handle)) {
            host->Show(cmdShow);
        }
    });
    return before ? 1 : 0;
}

bool SetPosLocal(uint64_t handle, uint64_t insertAfter, int x, int y, int cx, int cy, UINT flags) {
    pid_t tid = 0;
    {
        std::lock_guard lock(Windows().Mutex);
        auto it = Windows().ByHandle.find(handle);
        if (it == Windows().ByHandle.end()) {
            return false;
        }
        // Without either flag the visibility stays as it was; with both, showing wins. The
        // position itself is not kept in the table, only passed to the host.
        if ((flags & SWP_SHOWWINDOW) != 0) {
            it->second.Visible = true;
        } else if ((flags & SWP_HIDEWINDOW) != 0) {
            it->second.Visible = false;
        }
        tid = it->second.Tid;
    }
    RunOnThread(tid, [=] {
        if (WindowHost* host = HostOf(handle)) {
            host->SetPosition(ToHandle<HWND>(insertAfter), x, y, cx, cy, flags);
        }
    });
    return true;
}

// True means that the window was found and the request handed on, even when it has no host to
// activate.
bool ForegroundLocal(uint64_t handle) {
    std::optional<Window> w = LocalWindow(handle);
    if (!w) {
        return false;
    }
    RunOnThread(w->Tid, [handle] {
        if (WindowHost* host = HostOf(handle)) {
            host->Activate();
        }
    });
    return true;
}

} // namespace platform::detail

using namespace platform::detail;

namespace platform {

HWND CreateLayerWindow(LPCSTR className, LPCSTR text, HWND parent, int controlId, WNDPROC proc,
                       void* userData, bool visible) {
    uint64_t parentHandle = HandleValue(parent);
    if (parentHandle != 0 && !LocalWindow(parentHandle)) {
        SetErrorCode(EINVAL); // children live in their parent's process
        return nullptr;
    }
    // Comes before the window enters the table, so a handle that others can find already has an
    // endpoint and a queue behind it.
    if (!EnsureEndpoint() || !OwnQueue(true)) {
        return nullptr;
    }
    Window w;
    w.ClassName = className != nullptr ? className : "";
    w.Text = text != nullptr ? text : "";
    w.Parent = parentHandle;
    w.ControlId = controlId;
    w.Visible = visible;
    // The creating thread becomes the owner: requests for the window run there, and only that
    // thread may destroy it.
    w.Tid = CurrentTid();
    w.Proc = proc;
    w.UserData = userData;
    uint64_t handle = NewHandle();
    std::lock_guard lock(Windows().Mutex);
    Windows().ByHandle.emplace(handle, std::move(w));
    return ToHandle<HWND>(handle);
}

void* WindowUserData(HWND hwnd) {
    std::optional<Window> w = LocalWindow(HandleValue(hwnd));
    return w ? w->UserData : nullptr;
}

// The table only borrows the host and never deletes it. Pass null before the host goes away; later
// requests then skip the window.
bool SetWindowHost(HWND hwnd, WindowHost* host) {
    std::lock_guard lock(Windows().Mutex);
    auto it = Windows().ByHandle.find(HandleValue(hwnd));
    if (it == Windows().ByHandle.end()) {
        SetErrorCode(ESRCH);
        return false;
    }
    it->second.Host = host;
    return true;
}

// Only records the state and does not call the host, so a host can report a change without being
// asked to show itself again.
void NoteWindowVisible(HWND hwnd, bool visible) {
    std::lock_guard lock(Windows().Mutex);
    auto it = Windows().ByHandle.find(HandleValue(hwnd));
    if (it != Windows().ByHandle.end()) {
        it->second.Visible = visible;
    }
}

} // namespace platform
