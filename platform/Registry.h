// The registry calls of the layer, with the meaning Windows gives them, under HKEY_CURRENT_USER only.
//
// HKEY_CURRENT_USER is one text file, $XDG_CONFIG_HOME/tunaria/user.reg (else ~/.config/tunaria/user.reg),
// in the form of a REGEDIT4 export. Key and value names keep their spelling and compare without regard to
// (ASCII) case. Every call that changes something has rewritten the file atomically and flushed it to disk
// before it returns, under a lock shared with the user's other processes; every call reads the file again,
// so a change made by another process is seen at once. When another process holds that lock for longer than
// a few seconds (TUNARIA_REGISTRY_LOCK_TIMEOUT_MS, default 3000), the change fails with ERROR_WRITE_FAULT and
// the file is left as it is.
//
// A file that cannot be read or parsed is never overwritten: every call fails with ERROR_REGISTRY_CORRUPT
// (bad text) or ERROR_REGISTRY_IO_FAILED (cannot be read), and RegLastErrorText() names the file and line.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

struct HKEY__; // never defined: handles are opaque numbers
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));

// Value types. Others are kept too, as raw bytes.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// RegCreateKeyExA options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results of the calls.
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_PATH_NOT_FOUND = 3;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LSTATUS ERROR_WRITE_FAULT = 29;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_DISK_FULL = 112;
constexpr LSTATUS ERROR_BAD_PATHNAME = 161;
constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_REGISTRY_CORRUPT = 1015;   // the file's text cannot be parsed
constexpr LSTATUS ERROR_REGISTRY_IO_FAILED = 1016; // the file cannot be read
constexpr LSTATUS ERROR_KEY_DELETED = 1018;

// Size limits, as on Windows (value data: ours).
constexpr DWORD REG_MAX_KEY_NAME = 255;
constexpr DWORD REG_MAX_VALUE_NAME = 16383;
constexpr DWORD REG_MAX_KEY_DEPTH = 512;
constexpr DWORD REG_MAX_VALUE_DATA = 1024 * 1024;

// lpSubKey is relative to hKey; a leading backslash is refused (ERROR_BAD_PATHNAME), as on Windows.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const void* lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);
// ERROR_FILE_NOT_FOUND when the key does not exist. An empty or null lpSubKey opens hKey again.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// A null or empty lpValueName means the key's default value. With lpData null, *lpcbData receives the
// size; with a buffer too small, ERROR_MORE_DATA and the size (the buffer is left alone).
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);
// Stores cbData bytes as they are (a string's terminating NUL is stored only when counted in cbData).
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData);
// Class texts, security descriptors and write times are not kept: they come back empty or zero.
// lpftLastWriteTime, when given, points to an 8-byte FILETIME.
LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         void* lpftLastWriteTime);
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
LSTATUS RegCloseKey(HKEY hKey);

// Why the last registry call on this thread failed when the file was at fault (cannot be parsed, read or
// written): names the file, and the line for a parse error. Empty after a call that did not touch that.
// Valid until the next registry call on this thread.
const char* RegLastErrorText();

// The file that holds HKEY_CURRENT_USER for this process, as the calls would use it now (empty when no
// home folder can be found).
std::string RegFilePath();
