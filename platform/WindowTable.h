// The windows of this process: the table by handle, the lookups, and what is done to a window on its
// owner's thread (show, move, raise).
#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::detail {

struct Window {
    std::string ClassName;
    std::string Text;
    uint64_t Parent = 0;
    int ControlId = 0;
    bool Visible = false;
    pid_t Tid = 0;
    WNDPROC Proc = nullptr;
    void* UserData = nullptr;
    WindowHost* Host = nullptr;
};

// Every window of this process, by handle.
struct WindowTable {
    std::mutex Mutex;
    std::map<uint64_t, Window> ByHandle;
};
WindowTable& Windows();

// A copy of the window, when this process holds it.
std::optional<Window> LocalWindow(uint64_t handle);
// Whether the handle names a window of this process (by its owner's id; the window may be gone).
bool IsLocal(uint64_t handle);
// The top-level window whose class and text match (null matches any, ASCII case ignored); 0 when none.
uint64_t FindLocal(const char* className, const char* text);
// The child of parent with that control id; 0 when none.
uint64_t DlgItemLocal(uint64_t parent, int id);
// Whether the window and all its parents are visible.
bool VisibleLocal(uint64_t handle);
// -1 when there is no such window, else whether it was visible.
int ShowLocal(uint64_t handle, int cmdShow);
bool SetPosLocal(uint64_t handle, uint64_t insertAfter, int x, int y, int cx, int cy, UINT flags);
bool ForegroundLocal(uint64_t handle);

} // namespace platform::detail
