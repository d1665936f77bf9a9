// Files, errors and time.
//
// Every call of the layer that fails leaves an error code for the calling thread: GetLastError() returns it.
// The codes are the system's errno values, and FormatMessageA gives their text.
#pragma once

#include "platform/WinTypes.h"

#include <cstdarg>

// Error codes of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD errorCode);

// FormatMessageA: only message texts of system error codes are offered.
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Writes the text of the error code messageId (FORMAT_MESSAGE_FROM_SYSTEM must be set; source, languageId
// and arguments are not used) into buffer, cut to size - 1 characters and terminated. Returns the number of
// characters written, 0 on failure.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list* arguments);

// The path names of files are native; there are no short names. Gives longPath itself when the file exists:
// returns its length when it fits into shortPath (bufferLength includes the terminator), the length needed
// including the terminator when it does not, and 0 when the file does not exist.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);

// Removes a file (not a folder).
BOOL DeleteFileA(LPCSTR fileName);

// Moves or renames a file or folder; fails (EEXIST) when newName exists already, never replacing it. A file
// is also moved to another file system (copied, then removed).
BOOL MoveFileA(LPCSTR existingName, LPCSTR newName);

// Waits; does not handle messages meanwhile.
void Sleep(DWORD milliseconds);

// The current time in UTC, and in the local time zone.
void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Formats a time of day (time, or the local time now when null) by a picture: h/hh hour of the 12-hour clock
// without/with leading zero, H/HH of the 24-hour clock, m/mm minutes, s/ss seconds, t/tt "A"/"P" or
// "AM"/"PM", text in single quotes as it stands; other characters are copied. A null picture means "h:mm:ss
// tt". Writes into buffer (size in characters, terminator included) and returns the characters written
// including the terminator; with size 0 returns the size needed. 0 on failure (ERANGE: buffer too small,
// EINVAL: bad picture or time). locale and flags are not used.
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer, int size);
