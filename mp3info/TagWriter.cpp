#include "mp3info/TagWriter.h"

#include "base/Localized.h"

#include "base/AtomicFile.h"
#include "base/WholeIo.h"
#include "mp3info/TextEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TagErrorReporter Reporter = nullptr;

constexpr const char* OpenFailedText = "Unable to open MP3 file for write!";
constexpr const char* WriteFailedText = "Unable to write the tag of MP3 file ";

void Report(const std::string& text) {
    if (Reporter != nullptr)
        Reporter(text.c_str(), Localized("TagWriter", "Error").c_str());
}

// The box's own text first, then the file and the reason on a line of their own.
void ReportOpenFailure(const char* path, int error) {
    Report(FileProblemText(Localized("TagWriter", OpenFailedText) + "\n", path, error));
}

void ReportWriteFailure(const char* path, int error) {
    Report(FileProblemText(Localized("TagWriter", WriteFailedText), path, error));
}

// Copies text as plain bytes, cut to `width`, zero-filled to the field's end.
void PutField(unsigned char* field, const char* text, size_t width) {
    std::memset(field, 0, width);
    std::memcpy(field, text, strnlen(text, width));
}

int WriteAndFlush(int fd, const unsigned char* data, size_t size, off_t at) {
    if (const int error = WriteAllAt(fd, data, size, at); error != 0)
        return error;
    return fsync(fd) == 0 ? 0 : errno;
}

// The first `size` bytes of `from` into `to`, in the kernel where it can.
int CopyBytes(int from, int to, off_t size) {
    off_t at = 0;
    while (at < size) {
        off_t in = at;
        off_t out = at;
        const ssize_t n = copy_file_range(from, &in, to, &out, size_t(size - at), 0);
        if (n > 0) {
            at += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            break; // copied by hand below
        return errno;
    }
    static thread_local unsigned char buffer[65536];
    while (at < size) {
        const ssize_t n = pread(from, buffer, size_t(std::min<off_t>(size - at, sizeof buffer)), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO; // the file shrank meanwhile
        if (const int error = WriteAllAt(to, buffer, size_t(n), at); error != 0)
            return error;
        at += n;
    }
    return 0;
}

// The old tag put back after a failed write part way: a tagless file its former length, a tagged one its
// old 128 bytes.
int WriteInPlace(int fd, const unsigned char* tag, const unsigned char* old, bool hasTag, off_t size) {
    const off_t tagAt = hasTag ? size - 128 : size;
    const int error = WriteAndFlush(fd, tag, 128, tagAt);
    if (error != 0) {
        if (hasTag)
            (void)WriteAndFlush(fd, old, 128, tagAt);
        else if (ftruncate(fd, size) == 0)
            (void)fsync(fd);
    }
    return error;
}

// The file to replace: a symbolic link stays a link, the file it names gets the tag.
std::string RealFile(const char* path) {
    struct stat link {};
    if (lstat(path, &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = realpath(path, nullptr);
    if (resolved == nullptr)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Failures of the copy after which the tag is still written in place.
bool InPlaceMayWork(const AtomicWriteResult& result, bool hasTag) {
    const int e = result.Error;
    if (result.FailedStep == AtomicWriteStep::CreateTemporary && (e == EACCES || e == EPERM))
        return true; // the folder is not ours to write, the file is
    return hasTag && (e == ENOSPC || e == EDQUOT || e == EFBIG); // no room for a copy, none needed
}

} // namespace

void SetTagErrorReporter(TagErrorReporter reporter) {
    Reporter = reporter;
}

int WriteTrackTag(const TTrackInfo& info, const char* path) {
    const int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        if (fd >= 0)
            close(fd);
        ReportOpenFailure(path, error);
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

    const off_t tagAt = hasTag ? size - 128 : size;
    int error = 0;
    // A copy would split a file with other names from them, or take another user's file from them.
    bool inPlace = st.st_nlink != 1 || (geteuid() != 0 && st.st_uid != geteuid());
    if (!inPlace) {
        AtomicWriteOptions options;
        options.ExactMode = st.st_mode & 07777;
        const AtomicWriteResult result = WriteFileAtomicWith(
            RealFile(path),
            [&](int copy) {
                if (geteuid() == 0)
                    (void)!fchown(copy, st.st_uid, st.st_gid); // root tagging a user's file keeps it theirs
                if (const int copied = CopyBytes(fd, copy, tagAt); copied != 0)
                    return copied;
                return WriteAllAt(copy, tag, sizeof tag, tagAt);
            },
            options);
        // Once renamed the new file is in place, even when its folder could not be flushed.
        if (result.Error != 0 && result.FailedStep != AtomicWriteStep::FlushFolder) {
            inPlace = InPlaceMayWork(result, hasTag);
            error = result.Error;
        }
    }
    if (inPlace)
        error = WriteInPlace(fd, tag, old, hasTag, size);
    if (close(fd) != 0 && error == 0 && inPlace)
        error = errno;
    if (error != 0) {
        ReportWriteFailure(path, error);
        return 3;
    }
    return 1;
}
