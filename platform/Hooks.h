// Message hooks: procedures that see every message a thread takes from its queue, before its windows do.
//
// SetWindowsHookExA(WH_GETMESSAGE, proc, module, threadId) installs proc for the thread threadId. When that
// thread belongs to another process, the layer asks that process to load the library that holds proc (by
// its path) and to install the export of the same name, so proc must be an exported function with C linkage
// in a shared library. The hook stays until UnhookWindowsHookEx or until the installing process ends.
//
// Every message the thread takes from its queue (posted by another process or by itself) passes the thread's
// hooks, the one installed last first, with code HC_ACTION, wParam PM_REMOVE (PM_NOREMOVE for a peek) and
// lParam the address of the MSG; a hook hands the call on with CallNextHookEx, then the message goes to its
// window's procedure. Sent messages do not pass the hooks.
#pragma once

#include "platform/WinTypes.h"

constexpr int WH_GETMESSAGE = 3;
constexpr int HC_ACTION = 0;

using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM wParam, LPARAM lParam);

// Returns the hook's handle (unique on the desktop), or null: an unsupported hook type, threadId 0 (global
// hooks are not offered), no such thread, proc not an exported symbol of a shared library, or the owning
// process unreachable or unable to load the library. module may be null; proc alone names the library.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);

// Removes the hook wherever it runs; the process that ran it unloads the library again. Only the process
// that installed a hook may remove it: FALSE with ERROR_ACCESS_DENIED's errno (EACCES) for anyone else,
// the process it runs in included (there it goes when its installer ends, or with the process itself).
// FALSE also for an unknown hook or an owning process that has ended.
BOOL UnhookWindowsHookEx(HHOOK hook);

// Calls the next hook of the chain now running on the calling thread and returns its result (0 at the end of
// the chain or outside a hook). The handle is not needed and may be null.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
