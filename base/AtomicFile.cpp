// The one atomic file write of the project (playlists, exports, the registry file).
#include "base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char NameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t MaxBaseName = 200;
constexpr int Attempts = 100;

// Six letters or digits, new at each call of this process and unlikely to meet another process's; O_EXCL
// settles the rare clash.
std::string UniqueSuffix(int attempt) {
    static std::atomic<uint64_t> counter{0};
    uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    mix ^= (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9e3779b97f4a7c15u) ^
           static_cast<uint64_t>(attempt);
    mix = (mix ^ (mix >> 33)) * 0xff51afd7ed558ccdu;
    mix ^= mix >> 33;
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        c = NameChars[mix % (sizeof NameChars - 1)];
        mix /= sizeof NameChars - 1;
    }
    return suffix;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string AtomicTemporaryPrefix(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > MaxBaseName)
        name.resize(MaxBaseName);
    return folder + "." + name + ".";
}

AtomicWriteResult WriteFileAtomic(const std::string& path, std::string_view bytes,
                                  const AtomicWriteOptions& options) {
    const std::string prefix = AtomicTemporaryPrefix(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < Attempts; ++attempt) {
        temporary = prefix + UniqueSuffix(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.CreateMode);
        if (fd < 0 && errno != EEXIST)
            return {errno, AtomicWriteStep::CreateTemporary};
    }
    if (fd < 0)
        return {EEXIST, AtomicWriteStep::CreateTemporary};
    const auto fail = [&](AtomicWriteStep step, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return AtomicWriteResult{error, step};
    };
    if (options.ExactMode && ::fchmod(fd, *options.ExactMode) != 0)
        return fail(AtomicWriteStep::SetMode, errno);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(AtomicWriteStep::Write, n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail(AtomicWriteStep::Flush, errno);
    const int closed = ::close(fd);
    fd = -1; // a late write error shows in the close; the descriptor is gone either way
    if (closed != 0)
        return fail(AtomicWriteStep::Close, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(AtomicWriteStep::Rename, errno);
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
