// WriteTrackTags: the file's side of a tag edit. The tag's new bytes come from TagEdit.cpp.
#include "mp3info/TagEdit.h"

#include "base/AtomicFile.h"
#include "base/WholeIo.h"
#include "mp3info/MpegHeader.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TrackInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t HeaderSize = 10;
constexpr size_t Id3v1Size = 128;
// Room left behind a grown tag, so the next edits fit in place.
constexpr size_t GrownPadding = 2048;

TagWriteResult Failure(const std::string& path, int error, const std::string& why = {}) {
    TagWriteResult result;
    result.Error = error;
    result.Message = "Unable to write the tags of " + ShownText(path) + ": " +
                     (why.empty() ? std::strerror(error) : why) + ".";
    return result;
}

// The shown texts after the edit: ID3v2's where it has them, ID3v1's where it does not, edits over both.
TrackTags TextsAfter(std::span<const uint8_t> tag, const uint8_t* v1, const TagEdit& edit) {
    TrackTags texts;
    const Id3v2Texts v2 = tag.empty() ? Id3v2Texts{} : ReadId3v2Texts(tag, Id3v2Want::All);
    texts[TagField::Title] = v2.Title;
    texts[TagField::Artist] = v2.Artist;
    texts[TagField::Album] = v2.Album;
    texts[TagField::AlbumArtist] = v2.AlbumArtist;
    texts[TagField::Year] = v2.Year;
    texts[TagField::Track] = v2.Track;
    texts[TagField::Disc] = v2.Disc;
    texts[TagField::Genre] = Id3v2GenreName(v2.Genre);
    texts[TagField::Comment] = v2.Comment;
    if (v1 != nullptr) {
        const auto field = [v1](size_t at, size_t room) {
            return ShownText(std::string_view(reinterpret_cast<const char*>(v1) + at,
                                              strnlen(reinterpret_cast<const char*>(v1) + at, room)));
        };
        const std::pair<TagField, std::string> fromV1[] = {
            {TagField::Title, field(3, 30)},
            {TagField::Artist, field(33, 30)},
            {TagField::Album, field(63, 30)},
            {TagField::Year, field(93, 4)},
            {TagField::Comment, field(97, 30)},
            {TagField::Genre, v1[127] < GenreCount ? GenreText(GenreNames[v1[127]]) : std::string()},
            {TagField::Track, v1[97 + 28] == 0 && v1[97 + 29] != 0 ? std::to_string(v1[97 + 29]) : ""}};
        for (const auto& [f, text] : fromV1)
            if (texts[f].empty())
                texts[f] = text;
    }
    for (size_t f = 0; f < TagFieldCount; ++f)
        if (edit.Texts[f])
            texts.Texts[f] = *edit.Texts[f];
    return texts;
}

// A new file holding `tag`, the old file's bytes [from, to) and `tail`, put in the old one's place by the
// shared atomic write (flushed, renamed, the folder flushed; a killed write's temporary cleaned later).
int Replace(const std::string& path, int oldFd, const struct stat& st, const std::string& tag, off_t from,
            off_t to, std::string_view tail) {
    AtomicWriteOptions options;
    options.ExactMode = st.st_mode & 07777;
    const AtomicWriteResult result = WriteFileAtomicWith(
        path,
        [&](int fd) {
            // The owner where this user may keep it (the group may be one the user is not in).
            if (fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM)
                return errno;
            int error = WriteAllAt(fd, tag.data(), tag.size(), 0);
            off_t out = off_t(tag.size());
            std::vector<char> buffer(1 << 20);
            for (off_t at = from; error == 0 && at < to;) {
                const size_t n = size_t(std::min<off_t>(off_t(buffer.size()), to - at));
                error = ReadAllAt(oldFd, buffer.data(), n, at);
                if (error == 0)
                    error = WriteAllAt(fd, buffer.data(), n, out);
                at += off_t(n);
                out += off_t(n);
            }
            if (error == 0)
                error = WriteAllAt(fd, tail.data(), tail.size(), out);
            return error;
        },
        options);
    // Once renamed the new file is in place, even when its folder could not be flushed.
    return result.FailedStep == AtomicWriteStep::FlushFolder ? 0 : result.Error;
}

// Writes `bytes` over the file at `at` where they differ from `old`; on a failure puts `old` back.
int WriteChanged(int fd, const std::string& bytes, const std::vector<uint8_t>& old, off_t at) {
    size_t first = 0;
    while (first < bytes.size() && uint8_t(bytes[first]) == old[first])
        ++first;
    if (first == bytes.size())
        return 0;
    size_t last = bytes.size();
    while (last > first && uint8_t(bytes[last - 1]) == old[last - 1])
        --last;
    const int error = WriteAllAt(fd, bytes.data() + first, last - first, at + off_t(first));
    if (error != 0)
        (void)WriteAllAt(fd, old.data() + first, last - first, at + off_t(first));
    return error;
}

} // namespace

TagWriteResult WriteTrackTags(const std::string& path, const TagEdit& given, const TagWriteOptions& options) {
    const TagEdit edit = ShownEdit(given);
    // A symbolic link's target is the file to change; the link stays.
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        TagWriteResult failed = Failure(path, errno);
        failed.CouldNotOpen = true;
        return failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        close(fd);
        return Failure(path, S_ISREG(st.st_mode) ? error : EINVAL,
                       S_ISREG(st.st_mode) ? "" : "it is no file");
    }
    const off_t size = st.st_size;
    TagWriteResult result;
    if (edit.Empty() && !options.AlsoId3v1) {
        close(fd);
        result.InPlace = true;
        return result; // nothing to change
    }
    const auto fail = [&](int error, const std::string& why = {}) {
        close(fd);
        return Failure(path, error, why);
    };

    uint8_t header[HeaderSize] = {};
    const bool headed = size >= off_t(HeaderSize) && ReadAllAt(fd, header, HeaderSize, 0) == 0;
    const size_t tagSize = headed ? Id3v2TagSize(header, HeaderSize) : 0;
    if (off_t(tagSize) > size)
        return fail(EINVAL, "its ID3v2 tag claims more bytes than the file holds");
    if (tagSize > 0 && (header[3] < 2 || header[3] > 4))
        return fail(EINVAL, "its ID3v2 tag is of a version that cannot be written");
    std::vector<uint8_t> oldTag(tagSize);
    if (tagSize > 0)
        if (const int error = ReadAllAt(fd, oldTag.data(), tagSize, 0); error != 0)
            return fail(error);
    if (tagSize == 0) {
        TTrackInfo info{};
        if (ReadTrackInfo(info, target.c_str()) == tiCannotOpen || info.Bitrate == 0)
            return fail(EINVAL, "it is not an MP3 file");
    }
    Id3v2StoredTag stored;
    std::vector<uint8_t> undone;
    if (tagSize > 0 && !ReadId3v2Frames(oldTag, stored, undone))
        return fail(EINVAL, "its ID3v2 tag cannot be read");

    uint8_t oldV1[Id3v1Size];
    const bool hasV1 = size >= off_t(tagSize + Id3v1Size) &&
                       ReadAllAt(fd, oldV1, Id3v1Size, size - off_t(Id3v1Size)) == 0 &&
                       std::memcmp(oldV1, "TAG", 3) == 0;
    const bool writeV1 = hasV1 || options.AlsoId3v1;
    std::array<uint8_t, Id3v1Size> newV1{};
    if (writeV1)
        newV1 =
            Id3v1TagBytes(TextsAfter(oldTag, hasV1 ? oldV1 : nullptr, edit), hasV1 ? oldV1 : nullptr, edit);

    const EditedFrames frames = EditId3v2Frames(oldTag, edit, options.NewTagsAsId3v23);
    const off_t audioEnd = size - (hasV1 ? off_t(Id3v1Size) : 0);
    if (tagSize > 0 && HeaderSize + frames.Frames.size() <= tagSize) {
        // In place: the tag keeps its size; only bytes that change are written.
        result.InPlace = true;
        const std::string tag =
            Id3v2TagBytes(frames.Version, frames.Frames, tagSize - HeaderSize - frames.Frames.size());
        int error = WriteChanged(fd, tag, oldTag, 0);
        if (error == 0 && writeV1 && (!hasV1 || std::memcmp(newV1.data(), oldV1, Id3v1Size) != 0)) {
            error = WriteAllAt(fd, newV1.data(), Id3v1Size, audioEnd);
            if (error != 0) {
                // The old file comes back: its tag, and its ID3v1 tag or its length.
                (void)WriteChanged(fd, std::string(oldTag.begin(), oldTag.end()),
                                   std::vector<uint8_t>(tag.begin(), tag.end()), 0);
                if (hasV1)
                    (void)WriteAllAt(fd, oldV1, Id3v1Size, audioEnd);
                else if (ftruncate(fd, size) != 0)
                    error = error != 0 ? error : errno;
            }
        }
        if (error == 0 && options.Flush && fsync(fd) != 0)
            error = errno;
        if (close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            return Failure(path, error);
        return result;
    }
    const std::string tag = Id3v2TagBytes(frames.Version, frames.Frames, GrownPadding);
    std::string_view tail;
    if (writeV1)
        tail = std::string_view(reinterpret_cast<const char*>(newV1.data()), Id3v1Size);
    const int error = Replace(target, fd, st, tag, off_t(tagSize), audioEnd, tail);
    close(fd);
    if (error != 0)
        return Failure(path, error);
    return result;
}
