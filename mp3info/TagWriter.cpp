#include "mp3info/TagWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

TagErrorReporter Reporter = nullptr;

void ReportWriteFailure() {
    if (Reporter != nullptr)
        Reporter("Unable to open MP3 file for write!", "Error");
}

// Copies `text` as plain bytes, cut to `width`, zero-filled to the field's end.
void PutField(unsigned char* field, const char* text, size_t width) {
    std::memset(field, 0, width);
    std::memcpy(field, text, strnlen(text, width));
}

bool WriteAll(int fd, const unsigned char* data, size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, at);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
        at += n;
    }
    return true;
}

} // namespace

void SetTagErrorReporter(TagErrorReporter reporter) {
    Reporter = reporter;
}

int WriteTrackTag(const TTrackInfo& info, const char* path) {
    const int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            close(fd);
        ReportWriteFailure();
        return 3;
    }
    const off_t size = st.st_size;

    unsigned char old[128] = {};
    const bool hasTag =
        size >= 128 && pread(fd, old, 128, size - 128) == 128 && std::memcmp(old, "TAG", 3) == 0;

    unsigned char tag[128];
    std::memcpy(tag, "TAG", 3);
    PutField(tag + 3, info.SongName, 30);
    PutField(tag + 33, info.Artist, 30);
    PutField(tag + 63, info.Album, 30);
    PutField(tag + 93, info.Year, 4);
    PutField(tag + 97, info.Comments, 30);
    // An ID3v1.1 tag keeps its track number (byte 29 of the comment, after a zero) when the new
    // comment leaves room for it.
    if (hasTag && old[97 + 28] == 0 && old[97 + 29] != 0 && strnlen(info.Comments, 30) <= 28)
        tag[97 + 29] = old[97 + 29];
    tag[127] = static_cast<unsigned char>(info.GenreIndex & 0xFF);

    // A tagless file grows by the tag; if anything fails after that, it gets its former length back.
    const off_t tagAt = hasTag ? size - 128 : size;
    bool ok = hasTag || ftruncate(fd, size + 128) == 0;
    if (ok && !WriteAll(fd, tag, sizeof tag, tagAt)) {
        ok = false;
        if (!hasTag && ftruncate(fd, size) != 0) {
            // Nothing more can be done; the failure is reported below.
        }
    }
    if (close(fd) != 0)
        ok = false;
    if (!ok) {
        ReportWriteFailure();
        return 3;
    }
    return 1;
}
