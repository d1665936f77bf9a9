/*
 * Mounts a tmpfs of limited size over a scratch folder and can fill it to a chosen amount of free
 * space. A failed mount is kept as a message, not thrown.
 */
#include "tests/support/SmallFileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

SmallFileSystem::SmallFileSystem(size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tunaria-test", folder_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
        mounted_ = true;
    else
        why_ = std::string("cannot mount a small file system here: ") + std::strerror(errno);
}

SmallFileSystem::~SmallFileSystem() {
    // Runs before the folder member is destroyed, so the folder is no longer a mount point when it
    // is removed; MNT_DETACH works even with files still open.
    if (mounted_)
        ::umount2(folder_.Path().c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill(size_t leave) {
    const std::string filler = File(".filler");
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + filler);
    static const char block[4096] = {};
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const off_t page = 4096;
    // Rounds up to whole pages: leave = 5000 gives back 2 pages, 8192 bytes. A filler smaller than
    // that is cut to nothing.
    const off_t give = static_cast<off_t>((leave + page - 1) / page) * page;
    const off_t keep = st.st_size > give ? (st.st_size - give) / page * page : 0;
    if (::ftruncate(fd, keep) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot shorten " + filler);
    }
    ::close(fd);
}
