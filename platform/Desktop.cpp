// The desktop folder, and the small pieces every part of the layer shares: the thread's error code,
// handles, thread ids, the monotonic clock and the list of processes on the desktop.
#include "platform/Desktop.h"
#include "platform/Internal.h"
#include "platform/System.h"
#include "platform/Wire.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {

std::string DesktopFolderPath() {
    static const std::string path = [] {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && runtime[0] == '/') {
            return std::string(runtime) + "/tunaria";
        }
        return "/tmp/tunaria-" + std::to_string(geteuid());
    }();
    return path;
}

int PrepareDesktopFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return errno;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ENOTDIR;
    }
    // Anyone else able to enter the folder could plant sockets or read the volume; refuse it.
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        return EPERM;
    }
    return 0;
}

bool PeerAllowed(uid_t peerUid) {
    return peerUid == geteuid();
}

} // namespace platform

namespace platform::detail {

namespace {

thread_local DWORD LastErrorCode = 0;

} // namespace

int CheckedDesktop() {
    static std::mutex mutex;
    static bool ready = false;
    std::lock_guard lock(mutex);
    if (ready) {
        return 0;
    }
    int error = PrepareDesktopFolder(DesktopFolderPath());
    ready = error == 0;
    return error;
}

void SetErrorCode(int error) {
    LastErrorCode = static_cast<DWORD>(error);
}

uint64_t NewHandle() {
    static std::atomic<uint32_t> counter{[] {
        std::random_device random;
        // A random start keeps handles of a later process with the same id apart from those of an earlier
        // one.
        return (static_cast<uint32_t>(random()) & 0x00ffffffu) | 1u;
    }()};
    uint32_t value = counter.fetch_add(1);
    if (value == 0) {
        value = counter.fetch_add(1);
    }
    return (uint64_t{static_cast<uint32_t>(getpid())} << 32) | value;
}

pid_t CurrentTid() {
    static thread_local pid_t tid = gettid();
    return tid;
}

uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

std::string DesktopFile(const char* name) {
    return DesktopFolderPath() + "/" + name;
}

std::vector<pid_t> DesktopPeers() {
    std::vector<pid_t> peers;
    if (int error = CheckedDesktop(); error != 0) {
        SetErrorCode(error);
        return peers;
    }
    DIR* dir = opendir(DesktopFolderPath().c_str());
    if (dir == nullptr) {
        return peers;
    }
    pid_t self = getpid();
    bool complete = true;
    for (;;) {
        errno = 0;
        dirent* entry = readdir(dir);
        if (entry == nullptr) {
            complete = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        char* end = nullptr;
        long pid = std::strtol(name, &end, 10);
        if (end != name && pid > 0 && std::strcmp(end, ".sock") == 0 && pid != self) {
            peers.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(dir);
    std::sort(peers.begin(), peers.end());
    if (complete) {
        // A process that has ended took its endpoint with it and is never asked again: let its connection go.
        KeepOnlyConnectionsTo(peers);
    }
    return peers;
}

} // namespace platform::detail

DWORD GetLastError() {
    return platform::detail::LastErrorCode;
}

void SetLastError(DWORD errorCode) {
    platform::detail::LastErrorCode = errorCode;
}
