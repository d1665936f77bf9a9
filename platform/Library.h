// Shared libraries loaded at run time.
#pragma once

#include "platform/WinTypes.h"

// Loads a shared library and returns its handle, or null (GetLastError: ENOENT). A name ending in ".dll"
// (any case) is taken as the library of the same stem ending in ".so": "tunhook.dll" is first looked for as
// tunhook.so in the folder of the running executable, then in the installed folder relative to it
// (platform/ProgramFiles.h), then through the usual search (also as libtunhook.so). Other names go to the
// usual search as they are. Each load must be balanced by FreeLibrary.
HMODULE LoadLibraryA(LPCSTR fileName);

// The exported function of that name (C linkage), or null.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Drops one load of the library; it is unloaded when none is left.
BOOL FreeLibrary(HMODULE module);

// The handle of a library this process has loaded already, by the same names LoadLibraryA takes, without
// loading it or counting a load; null when it is not loaded. A null name gives the program itself.
HMODULE GetModuleHandleA(LPCSTR moduleName);
