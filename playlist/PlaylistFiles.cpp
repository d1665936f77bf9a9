#include "playlist/PlaylistFiles.h"

#include "base/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool ReadTextFile(const std::string& path, std::string& text, int& error) {
    // Non-blocking, so that a FIFO cannot hang the open; only regular files are read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    text.clear();
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        text.append(buffer, size_t(got));
    }
}

bool WriteTextFileAtomic(const std::string& path, std::string_view text, int& error, WriteFailure* failure) {
    const auto failed = [&](int errorCode, WriteFailure kind) {
        error = errorCode;
        if (failure != nullptr)
            *failure = kind;
        return false;
    };
    // A symbolic link stays a link: the file it points to is the one replaced.
    std::string target = path;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (struct stat link{}; ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && exists) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    if (exists && S_ISDIR(existing.st_mode))
        return failed(EISDIR, WriteFailure::Create);
    // Renaming over a file needs only the folder's permission; a file the user may not write stays.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return failed(errno, WriteFailure::Create);

    // A file replaced keeps its permissions; a new one gets the usual ones (umask applied).
    AtomicWriteOptions options;
    if (exists)
        options.ExactMode = existing.st_mode & 07777;
    const AtomicWriteResult result = WriteFileAtomic(target, text, options);
    // The data are safe once the rename is done, so a folder that cannot be flushed is no failure.
    if (result.Error != 0 && result.FailedStep != AtomicWriteStep::FlushFolder)
        return failed(result.Error, result.FailedStep == AtomicWriteStep::CreateTemporary
                                        ? WriteFailure::Create
                                        : WriteFailure::Write);
    if (failure != nullptr)
        *failure = WriteFailure::None;
    return true;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string WithEnding(const std::string& name, std::string_view ending) {
    if (name.size() >= ending.size() && std::string_view(name).substr(name.size() - ending.size()) == ending)
        return name;
    return name + std::string(ending);
}

std::string WithPlaylistEnding(const std::string& name, const std::string& playlistFile) {
    if (name.ends_with(".m3u8") || name.ends_with(".m3u"))
        return name;
    return WithEnding(name, playlistFile.ends_with(".m3u8") ? ".m3u8" : ".m3u");
}
