// The scalar types and handles of the Win32-shaped layer, declared from what our callers need.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using BOOL = int;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPCSTR = const char*;
using LPSTR = char*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Pointer-sized integers and the message parameter types.
using CHAR = char;
using INT = int;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LCID = DWORD;
using MMRESULT = UINT;

// Calling-convention markers: meaningless here, kept so callbacks read as their callers expect.
#define CALLBACK
#define WINAPI

// Handles are opaque numbers; the tag types are never defined.
struct HWND__;
struct HINSTANCE__;
struct HHOOK__;
struct HICON__;
struct HWAVEOUT__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE; // a module handle is the instance handle of a loaded library
using HHOOK = HHOOK__*;
using HICON = HICON__*;
using HWAVEOUT = HWAVEOUT__*;

// An exported function as returned by GetProcAddress; callers cast it to the real type. It is the generic
// function pointer type, so that cast draws no -Wcast-function-type warning.
using FARPROC = void (*)();

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

// A queued message as the pump hands it out.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // milliseconds of the monotonic clock when the message was queued
    POINT pt;   // cursor position when it was queued
};
using LPMSG = MSG*;

// A calendar time, UTC or local depending on the call that filled it.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 to 12
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
