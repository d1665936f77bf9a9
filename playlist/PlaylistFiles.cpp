#include "playlist/PlaylistFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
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
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(size_t(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name for the temporary file beside the target; short enough for any target name.
std::string TemporaryName(const std::string& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.size() > 200)
        base.resize(200);
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%u-%llx", long(::getpid()), counter++, attempt,
                  static_cast<unsigned long long>(ticks) & 0xffffffu);
    return folder + "." + base + suffix;
}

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

bool WriteTextFileAtomic(const std::string& path, std::string_view text, int& error) {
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
    if (exists && S_ISDIR(existing.st_mode)) {
        error = EISDIR;
        return false;
    }
    // Renaming over a file needs only the folder's permission; a file the user may not write stays.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        error = errno;
        return false;
    }

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    if (fd < 0) {
        error = EEXIST;
        return false;
    }
    FileDescriptor file(fd);
    const auto fail = [&] {
        error = errno;
        ::unlink(temporary.c_str());
        return false;
    };
    // A file replaced keeps its permissions; a new one gets the usual ones (umask applied).
    if (exists && ::fchmod(file.get(), existing.st_mode & 07777) != 0)
        return fail();
    if (!WriteAll(file.get(), text) || ::fsync(file.get()) != 0 || !file.close())
        return fail();
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail();
    // Make the rename itself durable; the data are safe already, so a failure here is not one.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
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
