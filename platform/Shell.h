// Starting programs and opening documents; the notification-area icon.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// ShellExecuteA's results at or below 32 are failures.
constexpr INT_PTR SE_ERR_FNF = 2;          // the file does not exist
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5; // the file cannot be run or opened
constexpr INT_PTR SE_ERR_OOM = 8;          // no process could be started
constexpr INT_PTR SE_ERR_NOASSOC = 31;     // unknown verb, or nothing to open the document with

// Opens file with the verb "open" (a null verb means the same; "explore" opens a folder):
// - a web address (scheme://...) or a mailto: address, a document or a folder goes to xdg-open;
// - an executable (a runnable file that starts with an ELF header or "#!") is started directly, never
//   through a shell: parameters, when not empty, reach it as exactly ONE argument whatever blanks or
//   quotes or shell characters it holds, and the show state reaches it in the environment variable
//   TUNARIA_SHOW_STATE (decimal SW_* value), which the child's layer reads (platform::StartupShowState),
//   so a program started with SW_HIDE starts hidden.
// A relative file is taken in directory when directory is given, else in the current folder; a bare name
// that is not found there is looked up in PATH. The child starts in directory when given. The started
// process is not a child of the caller (no zombie is left behind); the call returns once it runs.
// Returns a value > 32 on success, else one of the SE_ERR_* values (GetLastError gives the errno). owner is
// not used.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCmd);

namespace platform {

// The environment variable that carries the show state to a started program.
constexpr const char* ShowStateVariable = "TUNARIA_SHOW_STATE";

// How this process was asked to show its main window: the SW_* value that ShellExecuteA passed, or
// SW_SHOWDEFAULT when the process was not started that way. The layer reads (and removes) the variable
// when it is loaded, so programs this process starts do not inherit it.
int StartupShowState();

// A variable set in the environment of a started program.
struct EnvironmentVariable {
    std::string Name; // not empty; holds no '=' and no NUL byte
    std::string Value;
};

// ShellExecuteA, with `environment` set in the environment of what it starts (the program, or xdg-open for
// a document or an address) in place of any variable of the same name it would inherit; later entries win.
// This process's own environment is left as it is. The show state stays the call's: TUNARIA_SHOW_STATE
// among them is ignored. A name that is empty or holds '=' or a NUL byte, or a value holding a NUL byte,
// starts nothing and gives SE_ERR_OOM (GetLastError: EINVAL).
HINSTANCE ShellExecuteWithEnvironment(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                      LPCSTR directory, INT showCmd,
                                      const std::vector<EnvironmentVariable>& environment);

} // namespace platform

// The notification-area (tray) icon. Shell_NotifyIconA itself lives in the Qt glue (platform_qt).
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

// One icon, named by hWnd and uID. The size field is not used to read the record (callers may set 88, the
// size of the first form of this record elsewhere, or sizeof). Clicks come back to hWnd as posted
// uCallbackMessage messages with wParam uID and lParam WM_LBUTTONDOWN, WM_LBUTTONDBLCLK or WM_RBUTTONDOWN.
struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon; // in Qt programs: platform::qt::IconHandle of a QIcon that outlives the icon
    CHAR szTip[64];
};
using PNOTIFYICONDATAA = NOTIFYICONDATAA*;

// NIM_ADD shows a new icon (FALSE when it exists already or the desktop has no notification area), NIM_MODIFY
// changes the fields its uFlags name (FALSE when there is no such icon), NIM_DELETE removes it (FALSE when
// there is none). The tip is cut to 63 characters.
BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data);
