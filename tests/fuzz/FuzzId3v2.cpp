// Feeds arbitrary bytes to the ID3v2 text reader: as they are, behind a tag header made for them
// (so the frames are reached at once), cut short, and as a whole file through ReadShownTrackInfo.
#include "mp3info/Id3v2.h"
#include "mp3info/TrackInfo.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void Check(const Id3v2Texts& texts) {
    const int genre = Id3v2GenreIndex(texts.Genre);
    if (genre < -1 || genre >= GenreCount)
        __builtin_trap();
}

template <size_t N> void CheckField(const char (&field)[N]) {
    if (memchr(field, 0, N) == nullptr)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes on the heap, so a read past them is caught.
    const std::vector<uint8_t> raw(data, data + size);
    Check(ReadId3v2Texts(raw));
    Check(ReadId3v2Texts({raw.data(), size / 2}));

    // The first byte chooses version and flags; the rest become the frames of a tag that owns them.
    if (size > 0) {
        const uint8_t choice = data[0];
        const uint32_t body = uint32_t(size - 1);
        std::vector<uint8_t> tag{'I',
                                 'D',
                                 '3',
                                 uint8_t(2 + choice % 3),
                                 0,
                                 uint8_t(choice & 0xC0),
                                 uint8_t(body >> 21 & 0x7F),
                                 uint8_t(body >> 14 & 0x7F),
                                 uint8_t(body >> 7 & 0x7F),
                                 uint8_t(body & 0x7F)};
        tag.insert(tag.end(), data + 1, data + size);
        Check(ReadId3v2Texts(tag));

        static const int fd = memfd_create("fuzz-id3v2", 0);
        static char path[64];
        if (path[0] == '\0')
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        if (ftruncate(fd, 0) != 0 || pwrite(fd, tag.data(), tag.size(), 0) != ssize_t(tag.size()))
            return 0;
        TTrackInfo info;
        std::memset(&info, 0x5A, sizeof info);
        if (ReadShownTrackInfo(info, path) == tiTagFound) {
            CheckField(info.SongName);
            CheckField(info.Artist);
            CheckField(info.Album);
            CheckField(info.Year);
            CheckField(info.Comments);
            CheckField(info.GenreName);
            if (info.GenreIndex < -1 || info.GenreIndex >= GenreCount)
                __builtin_trap();
        }
    }
    return 0;
}
