// Windows and messages on the user's desktop.
//
// The desktop is a per-user folder ($XDG_RUNTIME_DIR/tunaria, else /tmp/tunaria-<uid>, mode 0700, owned by
// the user). Every process that creates a window serves one Unix-domain socket there from a background
// thread of the layer, so other processes can find its windows, post to them and send to them even while
// its user-interface thread is busy. Only processes of the same user are served.
//
// Every window, top-level or child, has a handle unique on the desktop (it carries the owner's process id),
// a class name, a text, a control id, a parent, a visible flag, a window procedure and its owner's process
// and thread. Windows of processes that have ended are never found.
//
// Each thread that creates windows has one message queue. A posted message waits there until the thread
// takes it (GetMessageA, PeekMessageA or, in Qt programs, platform::ProcessQueue from the Qt glue's socket
// notifier); every message taken passes the thread's WH_GETMESSAGE hooks (platform/Hooks.h) and then goes
// to its window's procedure through DispatchMessageA. Sent messages skip the hooks and are handled by the
// owner's thread whenever it takes messages (or waits in SendMessageA itself).
//
// Across processes only the four scalars of a message travel: a pointer in wParam or lParam means nothing
// to the receiver.
#pragma once

#include "platform/WinTypes.h"

// Messages the program and the player use.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
// Sent with a COPYDATASTRUCT: the bytes reach the receiver, also in another process.
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400; // first number free for a program's private messages

// Show states (ShowWindow, ShellExecuteA).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos: where in the stacking order, and what to leave alone.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<intptr_t>(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// PeekMessageA: whether the message is taken off the queue. Also the wParam of a WH_GETMESSAGE hook.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// A window procedure: called on the owner's thread with the message; its result is what SendMessageA returns.
using WNDPROC = LRESULT(CALLBACK*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Finds a live top-level window of any process on the desktop (this one included) whose class is
// className and, unless windowName is null, whose text is windowName. Both compare without regard to
// (ASCII) case; a null className matches any class. Hidden windows are found too. Returns null when none
// matches. Sockets left behind by processes that have ended are removed on the way.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);

// The child of hDlg whose control id is id (direct children only), or null.
HWND GetDlgItem(HWND hDlg, int id);

// The id of the thread that owns hwnd (0 when hwnd is not a live window); stores the owner's process id
// in *processId unless it is null.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// Queues the message for hwnd's thread and returns at once. FALSE when hwnd is not a live window (or its
// owner cannot be reached within the send bound). A null hwnd posts a thread message to the calling
// thread's own queue. WM_COPYDATA is only ever sent: posting it fails with EINVAL, also when another
// process asks.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Has hwnd's procedure handle the message and returns its result. A window of the calling thread gets the
// call directly; otherwise the call waits until the owner's thread has handled it, and while it waits the
// calling thread still handles messages sent to itself. Never hangs: when the owner has ended, does not
// answer within the send bound (platform::SetSendTimeout, 3 seconds unless changed), or the window does not
// exist, it returns 0 and GetLastError() says why (ESRCH no such window, ETIMEDOUT no answer, ECONNRESET
// the owner went away while handling it).
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Shows, hides, minimises or restores hwnd. Carried out by the owner on its real window (see the Qt glue);
// the window's visible flag changes at once. Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmdShow);

// Moves, resizes and restacks hwnd as SWP_* flags say; carried out by the owner on its real window.
// FALSE when hwnd is not a live window.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// TRUE when hwnd and all its parents are visible.
BOOL IsWindowVisible(HWND hwnd);

// TRUE when hwnd is a live window on the desktop.
BOOL IsWindow(HWND hwnd);

// Makes hwnd the desktop's foreground window: its owner raises and activates its real window, and
// GetForegroundWindow reports it from now on. FALSE when hwnd is not a live window.
BOOL SetForegroundWindow(HWND hwnd);

// The window last made foreground on this desktop (by SetForegroundWindow or by the user activating a window
// bound by the Qt glue), or null when there is none or it no longer exists.
HWND GetForegroundWindow();

// The mouse position in screen coordinates. Qt programs get the real one once the Qt glue is attached;
// without it the position is 0,0.
BOOL GetCursorPos(LPPOINT point);

// The text of hwnd (copied, cut to fit, always terminated); returns its length. 0 for no such window.
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);

// Changes the text of a window of this process (FindWindowA matches the new text at once).
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);

// Destroys a window of this process and its children; each gets WM_DESTROY first. Messages still queued for
// them are dropped. FALSE when hwnd is not a window of this process.
BOOL DestroyWindow(HWND hwnd);

// The message pump of the calling thread.
// GetMessageA waits for a posted message (handling sent ones meanwhile), passes it through the thread's
// WH_GETMESSAGE hooks and stores it in *msg; returns 0 for WM_QUIT (PostQuitMessage), else nonzero.
// hwnd null takes messages for any window of the thread; minFilter/maxFilter 0,0 take every number.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter);
// Like GetMessageA but never waits: FALSE when nothing is queued. PM_NOREMOVE leaves the message queued.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeMsg);
// Hands the message to its window's procedure and returns the result (0 for a thread message or a window
// that no longer exists).
LRESULT DispatchMessageA(const MSG* msg);
// Makes the calling thread's GetMessageA return 0 once its queue is empty.
void PostQuitMessage(int exitCode);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

namespace platform {

// What the layer asks of a window's real, on-screen counterpart. The Qt glue implements it for a QWidget;
// the calls arrive on the window's owner thread, and each may be given any SW_*/SWP_* value.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void Show(int cmdShow) = 0;
    virtual void SetPosition(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) = 0;
    virtual void Activate() = 0;
};

// Creates a window owned by the calling thread, hidden unless visible is true. A null parent makes it
// top-level (FindWindowA finds only those); controlId is what GetDlgItem looks for among the parent's
// children. proc may be null (messages are then dropped with result 0). userData is kept for the owner
// (WindowUserData). Starts the process's desktop endpoint on first use; null when the desktop cannot be
// used (GetLastError says why, e.g. EPERM for a desktop folder of another user or with a wrong mode).
HWND CreateLayerWindow(LPCSTR className, LPCSTR text, HWND parent, int controlId, WNDPROC proc,
                       void* userData = nullptr, bool visible = false);

// The userData given to CreateLayerWindow for a window of this process, else null.
void* WindowUserData(HWND hwnd);

// Binds a window of this process to its real counterpart (null to unbind); the host is not owned and must
// outlive the binding. ShowWindow, SetWindowPos and SetForegroundWindow requests, from any process, then
// act on it.
bool SetWindowHost(HWND hwnd, WindowHost* host);

// Keeps the layer's visible flag in step with the real window when the user or the toolkit shows or hides
// it (called by the Qt glue).
void NoteWindowVisible(HWND hwnd, bool visible);

// Records hwnd as the desktop's foreground window without asking its owner to act (the Qt glue calls it
// when the user activates a window).
void NoteForegroundWindow(HWND hwnd);

// The calling thread's queue as a file descriptor that becomes readable whenever something waits in it;
// a toolkit's event loop watches it and calls ProcessQueue(). Creates the queue on first use; -1 on failure.
int QueueFd();

// Handles everything waiting in the calling thread's queue without blocking: sent messages and requests
// first, then every posted message (through the hooks, then DispatchMessageA). Safe to call again from
// inside a window procedure (nested event loops). Returns false once PostQuitMessage has been called on
// this thread (its exit code in *exitCode unless null), so the caller can end its loop.
bool ProcessQueue(int* exitCode = nullptr);

// The process that posted the message the calling thread last took from its queue (GetMessageA,
// PeekMessageA with PM_REMOVE, or ProcessQueue): the poster's process id as the desktop's peer credentials
// give it, this process's id for its own posts (thread messages and WM_QUIT included), 0 when the thread
// has taken none. It is set before the WH_GETMESSAGE hooks and the window procedure see the message, so a
// procedure handling a posted message learns who posted it; a peek with PM_NOREMOVE and sent messages
// leave it alone, and a nested loop inside the procedure moves it on to the messages it takes.
DWORD PostingProcess();

// The bound on SendMessageA and on waiting for another process's answer, in milliseconds (default 3000,
// or $TUNARIA_SEND_TIMEOUT_MS). Applies to the whole process.
void SetSendTimeout(DWORD milliseconds);
DWORD SendTimeout();

// The most bytes one WM_COPYDATA carries to another process; a larger one fails with E2BIG.
DWORD CopyDataLimit();

// Where the mouse position comes from (set by the Qt glue); null restores 0,0.
using CursorPosProvider = void (*)(POINT* point);
void SetCursorPosProvider(CursorPosProvider provider);

} // namespace platform

// WM_COPYDATA's record: `cbData` bytes at `lpData`, tagged with `dwData`. Valid only during the call.
struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;
