/*
 * Implements registry calls on top of one per-user text file and a process-wide table of handles.
 * A handle stands for a path and a set of rights, not for a node, so calls that need a key look
 * its path up again in the tree just loaded. Calls on keys build a TSession first, which holds the
 * process mutex until the call returns; reads go through Load, changes through Modify. Modify adds
 * a lock on the folder, loads again under it, edits a copy of the tree and writes that back.
 * Pointers into the tree lead into the shared cache, so they hold only within the session and only
 * until its next Load or Modify.
 */
#include "platform/Registry.h"

#include "platform/RegistryFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The number behind HKEY_CURRENT_USER. It is odd while the ids NewHandle gives out are multiples
// of 4, so the two cannot collide.
constexpr uintptr_t CurrentUserId = 0x80000001u;
// The rights a handle can hold here, 0x3F together. Other bits of a request, such as the 0x20000
// in KEY_READ, are masked off by RightsOf.
constexpr REGSAM AllRights = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |
                             KEY_NOTIFY | KEY_CREATE_LINK;
constexpr REGSAM GenericRead = 0x80000000u;
constexpr REGSAM GenericWrite = 0x40000000u;
constexpr REGSAM GenericAll = 0x10000000u;

using TKeyPath = std::vector<std::string>;

// What a handle stands for. An empty Path is HKEY_CURRENT_USER itself; otherwise it holds one name
// per level, counted from there.
struct TOpenKey {
    TKeyPath Path;
    REGSAM Rights = 0;
};

// The process's view of the file: open handles, and the text last read with its tree, so an unchanged
// file is not parsed again.
struct TRegistryState {
    // Guards the fields below. It is not recursive, so a thread must not create a second TSession
    // while it has one.
    std::mutex Mutex;
    std::map<uintptr_t, TOpenKey> Handles;
    // Grows by 4 with each handle and is not wound back on close, so a closed handle does not come
    // to mean another key.
    uintptr_t NextHandle = 0x1000;
    // True only while CacheRoot is the parsed form of CacheText, read from CachePath. Load clears
    // it before parsing because the parser writes straight into CacheRoot.
    bool CacheValid = false;
    std::string CachePath;
    std::string CacheText;
    TRegKey CacheRoot;
};

TRegistryState& State() {
    // Never destroyed, so calls made while static objects are torn down still work.
    static TRegistryState* state = new TRegistryState;
    return *state;
}

// Kept per thread, so a failure on one thread does not replace the text another thread is about to
// read.
thread_local std::string LastErrorText;

constexpr const char* NoHomeText =
    "The registry file has no place: neither XDG_CONFIG_HOME nor a home folder is known.";

// Turns the requested access into the specific rights that later calls test. KEY_READ (0x20019)
// becomes 0x19 and KEY_WRITE (0x20006) becomes 0x06. A request of 0 gives a handle that can be
// closed or used as a base for opening, but not queried or set.
REGSAM RightsOf(REGSAM desired) {
    REGSAM rights = desired & AllRights;
    if (desired & (MAXIMUM_ALLOWED | GenericAll))
        rights |= AllRights;
    if (desired & GenericRead)
        rights |= KEY_READ & AllRights;
    if (desired & GenericWrite)
        rights |= KEY_WRITE & AllRights;
    return rights;
}

// Takes HOME when it is an absolute path, else the user's entry in the password database. Empty
// when neither gives an absolute path, which callers must treat as "no place for the file".
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The call returns 0 with found null when the user has no entry, so both are tested. pw_dir
    // points into buffer; returning a std::string copies it before the buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// The folder of the file; a relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
std::string ConfigFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/tunaria";
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/tunaria";
}

// Maps a failure to create the folder or write the file to the nearest registry result. Anything
// not listed, an I/O error for instance, becomes ERROR_WRITE_FAULT.
LSTATUS ErrorOfErrno(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// Creates the folder and the missing folders above it, private to the user.
int MakeFolders(const std::string& folder) {
    // Starts at 1 to skip the root slash. For "/home/u/.config/tunaria" it tries "/home",
    // "/home/u", "/home/u/.config" and, once find returns npos, the whole path. Returns 0 or the
    // errno of the folder that could not be made.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            // Saved before stat can overwrite it. mkdir may report something other than EEXIST for
            // a folder that is already there, on a read-only file system for example, so an
            // existing folder still counts as success.
            int err = errno;
            struct stat st {};
            if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return err;
        }
        if (slash == std::string::npos)
            return 0;
    }
}

// How long a write waits for another process's lock; TUNARIA_REGISTRY_LOCK_TIMEOUT_MS overrides it.
constexpr long DefaultLockTimeoutMs = 3000;

// Accepts only a whole, non-negative decimal number: "500" gives 500, while "5s", "-1" or a number
// too large for long give the default. 0 is valid and means a single attempt.
long LockTimeoutMs() {
    if (const char* text = std::getenv("TUNARIA_REGISTRY_LOCK_TIMEOUT_MS");
        text != nullptr && *text != '\0') {
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(text, &end, 10);
        if (errno == 0 && *end == '\0' && value >= 0)
            return value;
    }
    return DefaultLockTimeoutMs;
}

// Takes the exclusive lock of the registry folder, trying until the bound has passed; false only when
// another process held it all that time. A file system without locks is written without one.
bool LockFolder(int folderFd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockTimeoutMs());
    for (;;) {
        // Errors other than "held by someone else" and "interrupted" count as success, which is
        // how a file system without locks gets through. An interrupted call is tried again at
        // once.
        if (::flock(folderFd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return true;
        // The deadline is checked after a failed attempt, so the lock is tried at least once even
        // with a timeout of 0. Between attempts the thread sleeps 10 ms.
        if (errno == EWOULDBLOCK) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            ::usleep(10000);
        }
    }
}

// Splits a sub-key path; an empty or null text is no path at all. One trailing backslash is allowed.
LSTATUS SplitSubKey(LPCSTR subKey, TKeyPath& path) {
    // Appends to path instead of replacing it, so the caller can pass in the base key's path. With
    // path {"A"} and the text "B\C\" the result is {"A", "B", "C"}. After an error path may hold
    // some of the new names and must not be used.
    if (subKey == nullptr || subKey[0] == '\0')
        return ERROR_SUCCESS;
    std::string_view rest = subKey;
    if (rest.front() == '\\')
        return ERROR_BAD_PATHNAME;
    // A lone backslash was refused just above, so rest still has at least one character after
    // this.
    if (rest.back() == '\\')
        rest.remove_suffix(1);
    for (;;) {
        size_t sep = rest.find('\\');
        std::string_view name = rest.substr(0, sep);
        if (!IsValidRegKeyName(name))
            return ERROR_BAD_PATHNAME;
        path.emplace_back(name);
        // Counts the names already in path as well, so the depth limit applies to the full path
        // below HKEY_CURRENT_USER and not just to this sub-key text.
        if (path.size() > REG_MAX_KEY_DEPTH)
            return ERROR_BAD_PATHNAME;
        if (sep == std::string_view::npos)
            return ERROR_SUCCESS;
        rest.remove_prefix(sep + 1);
    }
}

// Walks down one name at a time; an empty path gives the root itself, and null means some level is
// missing.
const TRegKey* FindKey(const TRegKey& root, const TKeyPath& path) {
    const TRegKey* key = &root;
    for (const std::string& name : path) {
        key = key->FindSubKey(name);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

// Shares the walk above. Casting const away is valid because the tree was passed in as non-const.
TRegKey* FindKey(TRegKey& root, const TKeyPath& path) {
    return const_cast<TRegKey*>(FindKey(static_cast<const TRegKey&>(root), path));
}

// The caller holds the state's mutex from here on.
class TSession {
public:
    // Takes the mutex for the life of the session and forgets the previous failure of this thread,
    // so text found after the call belongs to this call.
    TSession() : lock_(State().Mutex) { LastErrorText.clear(); }

    // Copies the handle's record out, so the caller does not depend on the entry staying in the
    // map. The predefined key has no entry and carries all rights.
    LSTATUS Resolve(HKEY key, TOpenKey& out) {
        auto id = reinterpret_cast<uintptr_t>(key);
        if (id == CurrentUserId) {
            out = TOpenKey{{}, AllRights};
            return ERROR_SUCCESS;
        }
        auto it = State().Handles.find(id);
        if (it == State().Handles.end())
            return ERROR_INVALID_HANDLE;
        out = it->second;
        return ERROR_SUCCESS;
    }

    // Records path and rights as given; callers must have checked already that the key exists.
    HKEY NewHandle(TKeyPath path, REGSAM rights) {
        TRegistryState& state = State();
        uintptr_t id = state.NextHandle;
        state.NextHandle += 4;
        state.Handles[id] = TOpenKey{std::move(path), rights};
        return reinterpret_cast<HKEY>(id);
    }

    // The tree as the file holds it now.
    LSTATUS Load(const TRegKey*& root) {
        std::string path = ConfigFolder();
        if (path.empty()) {
            LastErrorText = NoHomeText;
            return ERROR_REGISTRY_IO_FAILED;
        }
        path += "/user.reg";
        std::string text;
        std::string error;
        // A missing file is treated as empty text and goes through the same cache check and parser
        // as a real one. A file that exists but cannot be read fails instead, so it is not
        // mistaken for an empty registry and then overwritten.
        switch (ReadRegistryFile(path, text, error)) {
        case TRegFileRead::Failed:
            LastErrorText = "The registry file " + path + " cannot be read: " + error + ".";
            return ERROR_REGISTRY_IO_FAILED;
        case TRegFileRead::Missing:
            text.clear();
            break;
        case TRegFileRead::Ok:
            break;
        }
        TRegistryState& state = State();
        // The file has been read by now in any case; a match saves only the parsing. The path is
        // compared too, because the environment that determines it can change while the process
        // runs.
        if (!state.CacheValid || state.CachePath != path || state.CacheText != text) {
            // Cleared first, because a failed parse may leave CacheRoot half filled. The next Load
            // then parses again even if the text has not changed.
            state.CacheValid = false;
            TRegParseResult parsed = ParseRegistryText(text, state.CacheRoot);
            if (!parsed.Ok) {
                LastErrorText = "The registry file " + path + " is damaged at line " +
                                std::to_string(parsed.Line) + ": " + parsed.Reason +
                                ". It is left as it is until it is repaired or removed.";
                return ERROR_REGISTRY_CORRUPT;
            }
            state.CachePath = path;
            state.CacheText = std::move(text);
            state.CacheValid = true;
        }
        root = &state.CacheRoot;
        return ERROR_SUCCESS;
    }

    // Applies `change` to the tree as the file holds it, under the lock shared by the user's processes,
    // and writes the result back when it differs.
    template <typename Change> LSTATUS Modify(Change change) {
        // The session's mutex stays held while this waits for the folder lock, so registry calls
        // on other threads of the process wait as well.
        std::string folder = ConfigFolder();
        if (folder.empty()) {
            LastErrorText = NoHomeText;
            return ERROR_PATH_NOT_FOUND;
        }
        std::string path = folder + "/user.reg";
        if (int err = MakeFolders(folder); err != 0) {
            LastErrorText = "The registry file " + path +
                            " cannot be written: cannot create its folder: " + std::strerror(err) + ".";
            return ErrorOfErrno(err);
        }
        // The lock is taken on the folder rather than on user.reg, which may not exist yet.
        // Closing the descriptor releases it, so each path below must close it.
        int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) {
            int err = errno;
            LastErrorText = "The registry file " + path + " cannot be written: " + std::strerror(err) + ".";
            return ErrorOfErrno(err);
        }
        // Only one writer at a time, so no process loses another's change. A holder that never lets go (a
        // stopped process, a hung network home) fails the write instead of hanging the caller.
        if (!LockFolder(folderFd)) {
            ::close(folderFd);
            LastErrorText =
                "The registry file " + path + " cannot be written: it is locked by another process.";
            return ERROR_WRITE_FAULT;
        }
        LSTATUS result = ModifyLocked(folderFd, path, change);
        ::close(folderFd);
        return result;
    }

private:
    // Runs with the folder lock held. The tree has to be loaded here, not before, or a change
    // written by another process in the meantime would be lost.
    template <typename Change> LSTATUS ModifyLocked(int folderFd, const std::string& path, Change& change) {
        const TRegKey* current = nullptr;
        if (LSTATUS loaded = Load(current); loaded != ERROR_SUCCESS)
            return loaded;
        // The change works on a copy, so when it fails, or the write does, the cached tree has not
        // taken on edits that the file lacks.
        TRegKey changed = *current;
        if (LSTATUS result = change(changed); result != ERROR_SUCCESS)
            return result;
        if (changed == *current)
            return ERROR_SUCCESS; // nothing to write; a hand-edited file keeps its comments
        std::string text = FormatRegistryText(changed);
        TRegistryState& state = State();
        std::string error;
        if (int err = WriteRegistryFile(folderFd, path, text, error); err != 0) {
            LastErrorText = "The registry file " + path + " cannot be written: " + error + ".";
            // Makes the next Load parse whatever the file holds after the failed write.
            state.CacheValid = false;
            return ErrorOfErrno(err);
        }
        // Brings the cache in step with what was just written, so the next Load finds equal text
        // and does not parse. CachePath and CacheValid were already set by the Load above.
        state.CacheText = std::move(text);
        state.CacheRoot = std::move(changed);
        return ERROR_SUCCESS;
    }

    std::lock_guard<std::mutex> lock_;
};

// Null is accepted because it stands for the default value. The limit counts bytes without the
// terminating NUL.
bool ValidValueName(LPCSTR name) {
    return name == nullptr || std::strlen(name) <= REG_MAX_VALUE_NAME;
}

// The open key behind hKey and its node in the loaded tree, when hKey carries the needed right.
LSTATUS LoadOpenKey(TSession& session, HKEY hKey, REGSAM needed, TOpenKey& open, const TRegKey*& key) {
    // The steps go from cheap to costly: handle, rights, then the file. A handle whose key has
    // since been removed stays in the table and gives ERROR_KEY_DELETED; if a key appears at the
    // same path again, the handle works again.
    if (LSTATUS result = session.Resolve(hKey, open); result != ERROR_SUCCESS)
        return result;
    // Passes when one of the needed bits is present, so callers should ask for a single right.
    if ((open.Rights & needed) == 0)
        return ERROR_ACCESS_DENIED;
    const TRegKey* root = nullptr;
    if (LSTATUS result = session.Load(root); result != ERROR_SUCCESS)
        return result;
    key = FindKey(*root, open.Path);
    return key == nullptr ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

LSTATUS LoadKeyToQuery(TSession& session, HKEY hKey, const TRegKey*& key) {
    TOpenKey open;
    return LoadOpenKey(session, hKey, KEY_QUERY_VALUE, open, key);
}

// The open key behind hKey (Base), the path of its sub-key, and the loaded tree, in which Base
// must still exist.
struct TSubKey {
    // Path below is the full path from HKEY_CURRENT_USER: Base.Path followed by the names of the
    // sub-key. Names from index Base.Path.size() on are the ones the caller asked for.
    TOpenKey Base;
    TKeyPath Path;
    const TRegKey* Root = nullptr;
};

// Says nothing about whether the sub-key itself exists; callers look up sub.Path to find out. A
// null or empty subKey leaves Path equal to Base.Path, so it names hKey's own key.
LSTATUS ResolveSubKey(TSession& session, HKEY hKey, LPCSTR subKey, TSubKey& sub) {
    if (LSTATUS result = session.Resolve(hKey, sub.Base); result != ERROR_SUCCESS)
        return result;
    sub.Path = sub.Base.Path;
    if (LSTATUS result = SplitSubKey(subKey, sub.Path); result != ERROR_SUCCESS)
        return result;
    if (LSTATUS result = session.Load(sub.Root); result != ERROR_SUCCESS)
        return result;
    return FindKey(*sub.Root, sub.Base.Path) == nullptr ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

} // namespace

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/,
                        DWORD /*dwOptions*/, REGSAM samDesired, const void* /*lpSecurityAttributes*/,
                        PHKEY phkResult, LPDWORD lpdwDisposition) {
    // A null sub-key is refused here, unlike in RegOpenKeyExA; an empty one is accepted and opens
    // hKey's key again.
    if (phkResult == nullptr || lpSubKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    TSession session;
    TSubKey sub;
    if (LSTATUS result = ResolveSubKey(session, hKey, lpSubKey, sub); result != ERROR_SUCCESS)
        return result;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    if (FindKey(*sub.Root, sub.Path) == nullptr) {
        // The right to create is needed only when the key is missing; opening an existing one does
        // not ask for it.
        if ((sub.Base.Rights & KEY_CREATE_SUB_KEY) == 0)
            return ERROR_ACCESS_DENIED;
        LSTATUS result = session.Modify([&](TRegKey& tree) {
            // Looked up again, because another process may have removed the base key or created
            // the sub-key between the first look and the lock. In the second case disposition
            // stays REG_OPENED_EXISTING_KEY.
            TRegKey* key = FindKey(tree, sub.Base.Path);
            if (key == nullptr)
                return ERROR_KEY_DELETED;
            if (FindKey(tree, sub.Path) == nullptr)
                disposition = REG_CREATED_NEW_KEY;
            // Adds the missing parents too, all in one write. With base "A" and sub-key "B\C", i
            // runs over 1 and 2, adding B under A and then C under B.
            for (size_t i = sub.Base.Path.size(); i < sub.Path.size(); ++i)
                key = &key->AddSubKey(sub.Path[i]);
            return ERROR_SUCCESS;
        });
        if (result != ERROR_SUCCESS)
            return result;
    }
    *phkResult = session.NewHandle(std::move(sub.Path), RightsOf(samDesired));
    if (lpdwDisposition != nullptr)
        *lpdwDisposition = disposition;
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    TSession session;
    TSubKey sub;
    if (LSTATUS result = ResolveSubKey(session, hKey, lpSubKey, sub); result != ERROR_SUCCESS)
        return result;
    // A missing sub-key gives ERROR_FILE_NOT_FOUND, while a missing base key has already given
    // ERROR_KEY_DELETED in ResolveSubKey.
    if (FindKey(*sub.Root, sub.Path) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    *phkResult = session.NewHandle(std::move(sub.Path), RightsOf(samDesired));
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    TSession session;
    const TRegKey* key = nullptr;
    if (LSTATUS result = LoadKeyToQuery(session, hKey, key); result != ERROR_SUCCESS)
        return result;
    const TRegValue* value = key->FindValue(lpValueName == nullptr ? "" : lpValueName);
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // Filled before the size check, so the caller learns the type even when the result is
    // ERROR_MORE_DATA.
    if (lpType != nullptr)
        *lpType = value->Type;
    auto size = static_cast<DWORD>(value->Data.size());
    // For 12 bytes of data and a buffer of 8, *lpcbData becomes 12 and nothing is copied, so the
    // caller can retry with enough room.
    if (lpData != nullptr && *lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData != nullptr && size > 0)
        std::memcpy(lpData, value->Data.data(), size);
    if (lpcbData != nullptr)
        *lpcbData = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    if ((lpData == nullptr && cbData > 0) || cbData > REG_MAX_VALUE_DATA || !ValidValueName(lpValueName))
        return ERROR_INVALID_PARAMETER;
    TSession session;
    TOpenKey open;
    if (LSTATUS result = session.Resolve(hKey, open); result != ERROR_SUCCESS)
        return result;
    // Rights are tested before Modify, so a handle without them causes no folder to be created and
    // no lock to be taken.
    if ((open.Rights & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    // Built with an explicit length, so NUL bytes inside the data are kept. Null data with a size
    // of 0 stores an empty value.
    std::string data(reinterpret_cast<const char*>(lpData), lpData == nullptr ? 0 : cbData);
    return session.Modify([&](TRegKey& tree) {
        TRegKey* key = FindKey(tree, open.Path);
        if (key == nullptr)
            return ERROR_KEY_DELETED;
        // Moving data out is fine because Modify runs the change at most once.
        key->SetValue(lpValueName == nullptr ? "" : lpValueName, dwType, std::move(data));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         void* lpftLastWriteTime) {
    if (lpReserved != nullptr || (lpClass != nullptr && lpcchClass == nullptr))
        return ERROR_INVALID_PARAMETER;
    TSession session;
    const TRegKey* key = nullptr;
    if (LSTATUS result = LoadKeyToQuery(session, hKey, key); result != ERROR_SUCCESS)
        return result;

    // The longest lengths count bytes without a terminating NUL: for the names "Path" and "Height"
    // the result is 6, and a caller needs 7 bytes to hold either as a string. A key without
    // sub-keys or values reports 0.
    size_t maxSubKey = 0;
    for (const TRegKey& sub : key->SubKeys())
        maxSubKey = std::max(maxSubKey, sub.Name.size());
    size_t maxName = 0;
    size_t maxData = 0;
    for (const TRegValue& value : key->Values()) {
        maxName = std::max(maxName, value.Name.size());
        maxData = std::max(maxData, value.Data.size());
    }
    // Writes the empty class text only when the buffer has room for its NUL.
    if (lpClass != nullptr && *lpcchClass > 0)
        lpClass[0] = '\0';
    if (lpcchClass != nullptr)
        *lpcchClass = 0;
    if (lpcSubKeys != nullptr)
        *lpcSubKeys = static_cast<DWORD>(key->SubKeys().size());
    if (lpcbMaxSubKeyLen != nullptr)
        *lpcbMaxSubKeyLen = static_cast<DWORD>(maxSubKey);
    if (lpcbMaxClassLen != nullptr)
        *lpcbMaxClassLen = 0;
    if (lpcValues != nullptr)
        *lpcValues = static_cast<DWORD>(key->Values().size());
    if (lpcbMaxValueNameLen != nullptr)
        *lpcbMaxValueNameLen = static_cast<DWORD>(maxName);
    if (lpcbMaxValueLen != nullptr)
        *lpcbMaxValueLen = static_cast<DWORD>(maxData);
    if (lpcbSecurityDescriptor != nullptr)
        *lpcbSecurityDescriptor = 0;
    // Two DWORDs are the 8 bytes of a FILETIME; the pointer is untyped, so the size has to be
    // spelled out.
    if (lpftLastWriteTime != nullptr)
        std::memset(lpftLastWriteTime, 0, 2 * sizeof(DWORD));
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    TSession session;
    TOpenKey open;
    const TRegKey* key = nullptr;
    if (LSTATUS result = LoadOpenKey(session, hKey, KEY_SET_VALUE, open, key); result != ERROR_SUCCESS)
        return result;
    std::string name = lpValueName == nullptr ? "" : lpValueName;
    // Answers for a missing value without taking the folder lock. The same test is repeated in the
    // change, since another process may delete the value first.
    if (key->FindValue(name) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // Captures the path and the name, not key: Modify loads again and may rebuild the tree key
    // points into.
    return session.Modify([&](TRegKey& tree) {
        TRegKey* fresh = FindKey(tree, open.Path);
        if (fresh == nullptr)
            return ERROR_KEY_DELETED;
        return fresh->RemoveValue(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegCloseKey(HKEY hKey) {
    TSession session;
    auto id = reinterpret_cast<uintptr_t>(hKey);
    // The predefined key is not in the table, so closing it succeeds and changes nothing. Closing
    // an ordinary handle twice gives ERROR_INVALID_HANDLE the second time.
    if (id == CurrentUserId)
        return ERROR_SUCCESS;
    return State().Handles.erase(id) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Must not create a TSession, whose constructor would clear the very text asked for.
const char* RegLastErrorText() {
    return LastErrorText.c_str();
}

// Works the path out from the environment at the time of the call, without the mutex and without
// checking that the file exists.
std::string RegFilePath() {
    std::string folder = ConfigFolder();
    return folder.empty() ? folder : folder + "/user.reg";
}
