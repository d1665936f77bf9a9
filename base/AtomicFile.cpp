// The one atomic file write of the project (playlists, exports, tags, the registry file, the track cache).
#include "base/AtomicFile.h"

#include "base/WholeIo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char NameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t SuffixLength = 6;
constexpr size_t MaxBaseName = 200;
constexpr int Attempts = 100;

std::atomic<bool> NamedOnly{false};

// Six letters or digits, new at each call of this process and unlikely to meet another process's; O_EXCL
// (or the link's refusal of a name taken) settles the rare clash.
std::string UniqueSuffix(int attempt) {
    static std::atomic<uint64_t> counter{0};
    uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    mix ^= (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9e3779b97f4a7c15u) ^
           static_cast<uint64_t>(attempt);
    mix = (mix ^ (mix >> 33)) * 0xff51afd7ed558ccdu;
    mix ^= mix >> 33;
    std::string suffix(SuffixLength, 'x');
    for (char& c : suffix) {
        c = NameChars[mix % (sizeof NameChars - 1)];
        mix /= sizeof NameChars - 1;
    }
    return suffix;
}

bool IsSuffix(std::string_view text) {
    if (text.size() != SuffixLength)
        return false;
    for (const char c : text)
        if (std::string_view(NameChars).find(c) == std::string_view::npos)
            return false;
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The lock that marks a temporary file as in use; waits out a cleaner that holds it for a moment.
bool LockForWriting(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// A named temporary file, created, locked and still linked (a cleaner may have taken it between the
// create and the lock: then another name is tried).
int CreateNamed(const std::string& prefix, mode_t mode, std::string& temporary, int& error) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        temporary = prefix + UniqueSuffix(attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error = errno;
            return -1;
        }
        struct stat st {};
        if (LockForWriting(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    error = EEXIST;
    return -1;
}

// Whether an unnamed file cannot be made here at all (kernel or file system without O_TMPFILE), as
// opposed to a folder that refuses every new file.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// Gives an unnamed file a temporary name; false when no name could be given (errno set).
bool LinkUnnamed(int fd, const std::string& prefix, std::string& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        temporary = prefix + UniqueSuffix(attempt);
        if (::linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST &&
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

} // namespace

std::string AtomicTemporaryPrefix(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > MaxBaseName)
        name.resize(MaxBaseName);
    return folder + "." + name + ".tunaria-";
}

void UseNamedTemporariesOnly(bool namedOnly) {
    NamedOnly.store(namedOnly, std::memory_order_relaxed);
}

void RemoveAbandonedTemporaries(const std::string& path) {
    const std::string prefix = AtomicTemporaryPrefix(path);
    const size_t slash = prefix.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : prefix.substr(0, slash);
    const std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(namePrefix) || !IsSuffix(name.substr(namePrefix.size())))
            continue;
        int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) // a file that is write-only for its owner
            fd = ::openat(::dirfd(dir), entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // Locked, the file is abandoned; it is removed only if the name still holds the file locked.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

AtomicWriteResult WriteFileAtomic(const std::string& path, std::string_view bytes,
                                  const AtomicWriteOptions& options) {
    return WriteFileAtomicWith(
        path, [bytes](int fd) { return WriteAll(fd, bytes); }, options);
}

AtomicWriteResult WriteFileAtomicWith(const std::string& path, const std::function<int(int fd)>& fill,
                                      const AtomicWriteOptions& options) {
    RemoveAbandonedTemporaries(path);
    const std::string prefix = AtomicTemporaryPrefix(path);
    std::string temporary; // empty while the file has no name
    int fd = -1;
    int error = 0;
    bool unnamed = options.UnnamedTemporary && !NamedOnly.load(std::memory_order_relaxed);
    for (;;) {
        if (unnamed) {
            fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, options.CreateMode);
            if (fd < 0 && NoUnnamedFiles(errno)) {
                unnamed = false;
                continue;
            }
            if (fd < 0 || !LockForWriting(fd)) {
                error = errno;
                if (fd >= 0)
                    ::close(fd);
                return {error, AtomicWriteStep::CreateTemporary};
            }
        } else {
            fd = CreateNamed(prefix, options.CreateMode, temporary, error);
            if (fd < 0)
                return {error, AtomicWriteStep::CreateTemporary};
        }
        const auto fail = [&](AtomicWriteStep step, int failed) {
            ::close(fd);
            if (!temporary.empty())
                ::unlink(temporary.c_str());
            return AtomicWriteResult{failed, step};
        };
        if (options.ExactMode && ::fchmod(fd, *options.ExactMode) != 0)
            return fail(AtomicWriteStep::SetMode, errno);
        if (const int failed = fill(fd); failed != 0)
            return fail(AtomicWriteStep::Write, failed);
        if (::fsync(fd) != 0)
            return fail(AtomicWriteStep::Flush, errno);
        if (unnamed && !LinkUnnamed(fd, prefix, temporary)) {
            // No way to name it here (no /proc, a file system that refuses): the named way, from the start.
            temporary.clear();
            ::close(fd);
            unnamed = false;
            continue;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            return fail(AtomicWriteStep::Rename, errno);
        break;
    }
    // Closed only now: its lock kept a cleaner off the temporary file up to the rename. Its data are on
    // the disk already, so the close has nothing left to fail on.
    ::close(fd);
    // The rename itself is on disk only once the folder is.
    const int folderFd = options.FolderFd >= 0
                             ? options.FolderFd
                             : ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return {errno, AtomicWriteStep::FlushFolder};
    const int flushed = ::fsync(folderFd) == 0 ? 0 : errno;
    if (folderFd != options.FolderFd)
        ::close(folderFd);
    return {flushed, flushed == 0 ? AtomicWriteStep::None : AtomicWriteStep::FlushFolder};
}
