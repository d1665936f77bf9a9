// Feeds arbitrary bytes to ReadTrackInfo as the contents of a file.
#include "mp3info/TrackInfo.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz-track", 0);
    static char path[64];
    if (path[0] == '\0')
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    TTrackInfo info;
    std::memset(&info, 0x5A, sizeof info);
    ReadTrackInfo(info, path);
    // Every text the reader wrote must be terminated inside its field.
    if (memchr(info.TimeText, 0, sizeof info.TimeText) == nullptr)
        __builtin_trap();
    return 0;
}
