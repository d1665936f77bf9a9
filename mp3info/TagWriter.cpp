#include "mp3info/TagWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

TagErrorReporter Reporter = nullptr;

void ReportOpenFailure() {
    if (Reporter != nullptr)
        Reporter("Unable to open MP3 file for write!", "Error");
}

// Past the open, the user learns which file and why (a full disk, a quota, an I/O error).
void ReportWriteFailure(const char* path, int error) {
    if (Reporter == nullptr)
        return;
    const std::string text =
        std::string("Unable to write the tag of MP3 file ") + path + " (" + std::strerror(error) + ").";
    Reporter(text.c_str(), "Error");
}

// Copies `text` as plain bytes, cut to `width`, zero-filled to the field's end.
void PutField(unsigned char* field, const char* text, size_t width) {
    std::memset(field, 0, width);
    std::memcpy(field, text, strnlen(text, width));
}

// Writes every byte at `at`; 0, or the errno of the write that failed.
int WriteAll(int fd, const unsigned char* data, size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= size_t(n);
        at += n;
    }
    return 0;
}

int WriteAndFlush(int fd, const unsigned char* data, size_t size, off_t at) {
    if (const int error = WriteAll(fd, data, size, at); error != 0)
        return error;
    return fsync(fd) == 0 ? 0 : errno;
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
        ReportOpenFailure();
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

    // The tag is written and flushed as a whole. When that fails part way (a full disk, a quota), the file
    // gets back what it was: a tagless file its former length, a tagged one its old 128 bytes, so no half
    // tag is ever left behind.
    const off_t tagAt = hasTag ? size - 128 : size;
    int error = WriteAndFlush(fd, tag, sizeof tag, tagAt);
    if (error != 0) {
        if (hasTag)
            (void)WriteAndFlush(fd, old, sizeof old, tagAt);
        else if (ftruncate(fd, size) == 0)
            (void)fsync(fd);
    }
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ReportWriteFailure(path, error);
        return 3;
    }
    return 1;
}
