// Feeds arbitrary tags to the tag writer: the bytes after the first two become the frames of a tag
// made for them, one field is edited (the first bytes choose which, to what, and the version and flags),
// and the new tag is read back: the field as set, every other frame as it was, no read outside a buffer.
// Every few inputs the same edit goes through WriteTrackTags on a file and is read back from there.
#include "mp3info/Id3v2.h"
#include "mp3info/TagEdit.h"
#include "mp3info/TrackInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::array<std::string, 6> Values{
    "", "x", "A very long modern title beyond thirty bytes \xE2\x98\x83", "One; Two", "Caf\xC3\xA9", "(17)"};

using Frame = std::tuple<std::string, uint8_t, std::vector<uint8_t>>;

// Whether a frame holds `field` as the writer replaces it: by id, and a comment only without a description.
bool HoldsField(int version, bool unsynchronised, const Id3v2StoredFrame& f, TagField field) {
    static const std::array<std::vector<std::string>, TagFieldCount> ids{
        {{"TIT2"}, {"TPE1"}, {"TALB"}, {"TPE2"}, {"TYER", "TDRC"}, {"TRCK"}, {"TPOS"}, {"TCON"}, {"COMM"}}};
    bool named = false;
    for (const std::string& id : ids[size_t(field)])
        named = named || f.Id == id;
    if (!named || field != TagField::Comment)
        return named;
    std::vector<uint8_t> data;
    if (!Id3v2FrameData(version, unsynchronised, f, data) || data.size() < 4)
        return false;
    const bool wide = data[0] == 1 || data[0] == 2;
    size_t at = 4;
    if (data.size() < at + (wide ? 2 : 1))
        return data.size() == 4;
    if (wide && ((data[at] == 0xFF && data[at + 1] == 0xFE) || (data[at] == 0xFE && data[at + 1] == 0xFF)))
        at += 2;
    return wide ? at + 1 < data.size() && data[at] == 0 && data[at + 1] == 0 : data[at] == 0;
}

std::vector<Frame> Others(std::span<const uint8_t> tag, TagField field, bool pictures, bool addUnsync) {
    Id3v2StoredTag stored;
    std::vector<uint8_t> undone;
    std::vector<Frame> frames;
    if (!ReadId3v2Frames(tag, stored, undone))
        return frames;
    const bool unsynchronised = (stored.Flags & 0x80) != 0;
    for (const Id3v2StoredFrame& f : stored.Frames) {
        if (HoldsField(stored.Version, unsynchronised, f, field) || (pictures && f.Id == "APIC"))
            continue;
        frames.emplace_back(f.Id, uint8_t(f.Format | (addUnsync ? 0x02 : 0)),
                            std::vector<uint8_t>(f.Body.begin(), f.Body.end()));
    }
    return frames;
}

std::string FieldOf(const Id3v2Texts& t, TagField field) {
    switch (field) {
    case TagField::Title:
        return t.Title;
    case TagField::Artist:
        return t.Artist;
    case TagField::Album:
        return t.Album;
    case TagField::AlbumArtist:
        return t.AlbumArtist;
    case TagField::Year:
        return t.Year;
    case TagField::Track:
        return t.Track;
    case TagField::Disc:
        return t.Disc;
    case TagField::Genre:
        return t.Genre;
    case TagField::Comment:
        return t.Comment;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    const auto field = TagField(data[1] % TagFieldCount);
    const std::string& value = Values[(data[1] / TagFieldCount) % Values.size()];
    const int version = 2 + choice % 3;
    const uint32_t body = uint32_t(size - 2);
    std::vector<uint8_t> tag{'I',
                             'D',
                             '3',
                             uint8_t(version),
                             0,
                             uint8_t(choice & 0xC0),
                             uint8_t(body >> 21 & 0x7F),
                             uint8_t(body >> 14 & 0x7F),
                             uint8_t(body >> 7 & 0x7F),
                             uint8_t(body & 0x7F)};
    tag.insert(tag.end(), data + 2, data + size);

    TagEdit edit;
    edit[field] = value;
    if (choice & 0x20) {
        edit.Picture = TagEdit::PictureChange::Set;
        edit.PictureBytes = "\x89PNG\r\n\x1A\n picture";
        edit.PictureMime = "image/png";
    } else if (choice & 0x10) {
        edit.Picture = TagEdit::PictureChange::Remove;
    }
    const EditedFrames edited = EditId3v2Frames(tag, edit, (choice & 0x08) != 0);
    const std::string written = Id3v2TagBytes(edited.Version, edited.Frames, choice % 7 * 10);
    const std::vector<uint8_t> result(written.begin(), written.end());

    // The field as set.
    const Id3v2Texts texts = ReadId3v2Texts(result, Id3v2Want::All);
    if (FieldOf(texts, field) != value)
        __builtin_trap();
    if (edit.Picture == TagEdit::PictureChange::Set && !(texts.Picture.Present && texts.Picture.Type == 3 &&
                                                         texts.Picture.Bytes == edit.PictureBytes.size()))
        __builtin_trap();
    if (edit.Picture == TagEdit::PictureChange::Remove && texts.Picture.Present)
        __builtin_trap();

    // Every other frame as it was (2.2's frames are renamed on the way to 2.4).
    Id3v2StoredTag old;
    std::vector<uint8_t> undone;
    if (version != 2 && ReadId3v2Frames(tag, old, undone)) {
        const bool pictures = edit.Picture != TagEdit::PictureChange::Keep;
        const bool addUnsync = version == 4 && (choice & 0x80) != 0;
        if (Others(tag, field, pictures, addUnsync) != Others(result, field, pictures, false))
            __builtin_trap();
    }

    // Now and then the same through a file.
    static unsigned count = 0;
    if (++count % 16 != 0)
        return 0;
    static const std::string path = [] {
        char name[] = "/tmp/fuzz-tagedit-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    static const std::vector<uint8_t> audio = [] {
        std::vector<uint8_t> frames;
        for (int i = 0; i < 4; ++i) {
            const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
            frames.insert(frames.end(), header, header + 4);
            frames.resize(frames.size() + 413);
        }
        return frames;
    }();
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const bool ok = write(fd, tag.data(), tag.size()) == ssize_t(tag.size()) &&
                    write(fd, audio.data(), audio.size()) == ssize_t(audio.size());
    close(fd);
    if (!ok)
        return 0;
    if (!WriteTrackTags(path, edit, {.Flush = false}).Ok())
        return 0; // a tag that cannot be written is refused, which is fine
    TTrackInfo info{};
    TrackTags tags;
    if (ReadShownTrackInfo(info, path.c_str(), &tags) == tiCannotOpen)
        __builtin_trap();
    const std::string shown = field == TagField::Genre ? Id3v2GenreName(value) : value;
    if (tags[field] != shown)
        __builtin_trap();
    return 0;
}
