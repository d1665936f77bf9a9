#include "mp3info/TrackInfo.h"

#include "mp3info/Id3v2.h"
#include "mp3info/MpegHeader.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

const char GenreNames[GenreCount][128] = {
    "Blues",   "Classic Rock", "Country",    "Dance",      "Disco",       "Funk",         "Grunge",
    "Hip-Hop", "Jazz",         "Metal",      "New Age",    "Oldies",      "Other",        "Pop",
    "R&&B",    "Rap",          "Reggae",     "Rock",       "Techno",      "Industrial",   "Alternative",
    "Ska",     "Death Metal",  "Pranks",     "Soundtrack", "Euro-Techno", "Ambient",      "Trip-Hop",
    "Vocal",   "Jazz+Funk",    "Fusion",     "Trance",     "Classical",   "Instrumental", "Acid",
    "House",   "Game",         "Sound Clip", "Gospel",     "Noise",       "AlternRock",   "Bass",
    "Soul",    "Punk",
};

namespace {

constexpr size_t BlockSize = 4096;
constexpr size_t TagSize = 128;

// Reads a file in blocks through a window that can be moved forward; one pread per block.
class BlockReader {
public:
    BlockReader(int fd, int64_t size) : fd_(fd), size_(size) {}

    // Makes the bytes [pos, pos + need) available when the file has them; returns how many are.
    size_t Ensure(int64_t pos, size_t need) {
        if (!Holds(pos, need)) {
            if (pos >= size_)
                return 0;
            const ssize_t got = pread(fd_, buffer_, sizeof buffer_, pos);
            base_ = pos;
            length_ = got > 0 ? size_t(got) : 0;
        }
        return size_t(std::clamp<int64_t>(WindowEnd() - pos, 0, int64_t(need)));
    }

    const uint8_t* At(int64_t pos) const { return buffer_ + (pos - base_); }
    int64_t WindowEnd() const { return base_ + int64_t(length_); }
    bool Holds(int64_t pos, size_t n) const { return pos >= base_ && pos + int64_t(n) <= WindowEnd(); }

private:
    int fd_;
    int64_t size_;
    int64_t base_ = 0;
    size_t length_ = 0;
    uint8_t buffer_[BlockSize];
};

// How far past the first valid header the scan looks for a confirmed one. Leading junk (a broken tag,
// cover art) can hold chance headers; 128 KiB is 32 blocks at most, read only for files whose first
// header is not confirmed.
constexpr int64_t ConfirmReach = 128 * 1024;

struct ScanResult {
    bool Found = false;
    bool Confirmed = false; // a VBR header in the frame, or a matching header where the frame ends
    FrameHeader Header{};
    int64_t Offset = 0;
    VbrHeader Vbr;
    bool HasNext = false; // the header of the frame after this one
    FrameHeader Next{};
};

// The start of a leading ID3v2 tag as it stood in the file's first block, kept for the shown texts.
struct LeadingTag {
    int64_t Size = 0; // the whole tag as its header declares it; 0 when there is none
    size_t Held = 0;
    uint8_t Bytes[BlockSize];
};

// Looks at the valid header `header` at `pos`: its VBR header and the header where its frame ends.
ScanResult Examine(BlockReader& reader, int64_t pos, const FrameHeader& header) {
    ScanResult result;
    result.Found = true;
    result.Header = header;
    result.Offset = pos;
    const size_t length = size_t(FrameLength(header));
    const size_t avail = reader.Ensure(pos, std::max(VbrProbeBytes, length + 4));
    result.Vbr = ReadVbrHeader(reader.At(pos), std::min(avail, length), header);
    result.HasNext = avail >= length + 4 &&
                     DecodeFrameHeader(reader.At(pos + int64_t(length)), result.Next) &&
                     SameStream(header, result.Next);
    result.Confirmed = result.Vbr.Found || result.HasNext;
    return result;
}

// The first confirmed frame header after any leading ID3v2 tag, looked for up to ConfirmReach bytes past
// the first valid one; without a confirmed one, the first valid one. Invalid candidates are passed over.
// `lead`, when given, receives the start of a leading ID3v2 tag.
ScanResult FindFirstFrame(BlockReader& reader, int64_t size, LeadingTag* lead) {
    ScanResult first;
    int64_t pos = 0;
    if (reader.Ensure(0, 10) == 10) {
        pos = Id3v2TagSize(reader.At(0), 10);
        if (lead != nullptr && pos > 0) {
            lead->Size = pos;
            lead->Held = size_t(std::min<int64_t>(pos, reader.WindowEnd()));
            std::memcpy(lead->Bytes, reader.At(0), lead->Held);
        }
    }

    int64_t end = size;
    while (pos + 4 <= end) {
        const size_t avail = reader.Ensure(pos, 4);
        if (avail < 4)
            break;
        // Look for the next 0xFF in what the window holds, then decode there.
        const uint8_t* start = reader.At(pos);
        const size_t span = size_t(std::min(reader.WindowEnd(), end) - pos);
        const void* ff = std::memchr(start, 0xFF, span);
        if (ff == nullptr) {
            pos += int64_t(span);
            continue;
        }
        pos += static_cast<const uint8_t*>(ff) - start;
        if (reader.Ensure(pos, 4) < 4)
            break;
        FrameHeader header{};
        if (DecodeFrameHeader(reader.At(pos), header)) {
            const ScanResult candidate = Examine(reader, pos, header);
            if (candidate.Confirmed)
                return candidate;
            if (!first.Found) {
                first = candidate;
                end = std::min(size, pos + ConfirmReach);
            }
        }
        ++pos;
    }
    return first;
}

void CopyField(char* to, const uint8_t* from, size_t width) {
    size_t n = 0;
    while (n < width && from[n] != 0)
        ++n;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

int32_t ClampToInt32(int64_t v) {
    return int32_t(std::min<int64_t>(v, INT32_MAX));
}

// The file for reading and its size, or -1 when it cannot be opened or is no regular file.
int OpenTrack(const char* path, int64_t& size) {
    // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}

// ReadTrackInfo on an open file; `lead`, when given, receives the start of a leading ID3v2 tag and
// `v1Track` an ID3v1.1 track number (0 when there is none).
int ReadOpenTrack(TTrackInfo& info, int fd, int64_t size, LeadingTag* lead, int* v1Track = nullptr) {
    BlockReader reader(fd, size);
    const ScanResult frame = FindFirstFrame(reader, size, lead);

    uint8_t tag[TagSize];
    bool hasTag = false;
    if (size >= int64_t(TagSize)) {
        const int64_t tagAt = size - int64_t(TagSize);
        if (reader.Holds(tagAt, TagSize)) {
            std::memcpy(tag, reader.At(tagAt), TagSize);
            hasTag = true;
        } else {
            hasTag = pread(fd, tag, TagSize, tagAt) == ssize_t(TagSize);
        }
        hasTag = hasTag && tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G';
    }

    int64_t seconds = 0;
    int bitrate = 0;
    if (frame.Found && frame.Vbr.Frames > 0) {
        // The VBR header knows the real length. Its own frame is no audio, so it counts towards neither.
        const FrameHeader& h = frame.Header;
        const double duration = double(frame.Vbr.Frames) * h.SamplesPerFrame / h.SampleRate;
        seconds = int64_t(frame.Vbr.Frames) * h.SamplesPerFrame / h.SampleRate;
        const int64_t headerFrame = FrameLength(h);
        const auto average = [&](int64_t bytes) { return double(bytes) * 8 / duration / 1000; };
        // The header's byte count holds even when the audio was cut short; one no frame mix could give is
        // not believed.
        const double counted = average(int64_t(frame.Vbr.Bytes) - headerFrame);
        const double fromFile = average(
            std::max<int64_t>(0, size - frame.Offset - headerFrame - (hasTag ? int64_t(TagSize) : 0)));
        const bool plausible = counted >= LowestBitrate(h) - 1 && counted <= HighestBitrate(h) + 1;
        if (frame.Vbr.ConstantBitrate)
            bitrate = frame.HasNext ? frame.Next.Bitrate : h.Bitrate;
        else
            bitrate = int(std::min((plausible ? counted : fromFile) + 0.5, double(INT32_MAX)));
    } else if (frame.Found) {
        bitrate = frame.Header.Bitrate;
        seconds = size / (int64_t(bitrate) * 1000 / 8);
    }

    info.Bitrate = bitrate;
    info.Seconds = ClampToInt32(seconds);
    info.FileSize = ClampToInt32(size);
    std::snprintf(info.TimeText, sizeof info.TimeText, "%d:%02d", info.Seconds / 60, info.Seconds % 60);

    if (!hasTag)
        return tiNoTag;

    if (v1Track != nullptr)
        *v1Track = tag[97 + 28] == 0 ? tag[97 + 29] : 0;
    CopyField(info.SongName, tag + 3, 30);
    CopyField(info.Artist, tag + 33, 30);
    CopyField(info.Album, tag + 63, 30);
    CopyField(info.Year, tag + 93, 4);
    CopyField(info.Comments, tag + 97, 30);
    const int genre = int8_t(tag[127]);
    info.GenreIndex = genre;
    if (genre >= 0 && genre < GenreCount)
        CopyField(info.GenreName, reinterpret_cast<const uint8_t*>(GenreNames[genre]),
                  sizeof info.GenreName - 1);
    else
        info.GenreName[0] = '\0';
    return tiTagFound;
}

// A text field of the record: the text's bytes in the tag text encoding, cut to the field's room.
template <size_t N> void PutText(char (&field)[N], const std::string& utf8) {
    const std::string bytes = TagFieldBytes(utf8, N - 1);
    const size_t n = std::min(bytes.size(), N - 1);
    std::memcpy(field, bytes.data(), n);
    field[n] = '\0';
}

// The genre of the record for a TCON text: its first value's number among the 44, or -1.
int RecordGenre(const std::string& tcon) {
    return Id3v2GenreIndex(std::string_view(tcon).substr(0, tcon.find("; ")));
}

void PutGenre(TTrackInfo& info, int genre) {
    info.GenreIndex = genre;
    if (genre >= 0)
        CopyField(info.GenreName, reinterpret_cast<const uint8_t*>(GenreNames[genre]),
                  sizeof info.GenreName - 1);
    else
        info.GenreName[0] = '\0';
}

bool HasRecordTexts(const Id3v2Texts& texts) {
    return !texts.Title.empty() || !texts.Artist.empty() || !texts.Album.empty() || !texts.Year.empty() ||
           !texts.Comment.empty() || RecordGenre(texts.Genre) >= 0;
}

// Fills the six tag fields from ID3v2 texts. A field the ID3v2 tag lacks keeps an ID3v1 tag's text
// (`hadId3v1`), else it is emptied.
void PutId3v2Texts(TTrackInfo& info, const Id3v2Texts& texts, bool hadId3v1) {
    const auto put = [hadId3v1](auto& field, const std::string& text) {
        if (!text.empty() || !hadId3v1)
            PutText(field, text);
    };
    put(info.SongName, texts.Title);
    put(info.Artist, texts.Artist);
    put(info.Album, texts.Album);
    put(info.Year, texts.Year);
    put(info.Comments, texts.Comment);
    if (!texts.Genre.empty() || !hadId3v1)
        PutGenre(info, RecordGenre(texts.Genre));
}

// The whole texts: ID3v2's, and the ID3v1 tag's (as the record holds them) where ID3v2 has none.
void PutWholeTexts(TrackTags& tags, const Id3v2Texts& v2, const TTrackInfo& info, bool hadId3v1,
                   int v1Track) {
    const std::pair<TagField, const std::string*> fromV2[] = {
        {TagField::Title, &v2.Title}, {TagField::Artist, &v2.Artist},          {TagField::Album, &v2.Album},
        {TagField::Year, &v2.Year},   {TagField::Comment, &v2.Comment},        {TagField::Track, &v2.Track},
        {TagField::Disc, &v2.Disc},   {TagField::AlbumArtist, &v2.AlbumArtist}};
    for (const auto& [field, text] : fromV2)
        tags[field] = *text;
    tags[TagField::Genre] = Id3v2GenreName(v2.Genre);
    tags.Picture = v2.Picture;
    tags.Id3v2Version = v2.Version;
    tags.HasId3v1 = hadId3v1;
    if (!hadId3v1)
        return;
    const std::pair<TagField, std::string> fromV1[] = {
        {TagField::Title, ShownText(FieldText(info.SongName))},
        {TagField::Artist, ShownText(FieldText(info.Artist))},
        {TagField::Album, ShownText(FieldText(info.Album))},
        {TagField::Year, ShownText(FieldText(info.Year))},
        {TagField::Comment, ShownText(FieldText(info.Comments))},
        {TagField::Genre, GenreText(info.GenreName)},
        {TagField::Track, v1Track > 0 ? std::to_string(v1Track) : std::string()}};
    for (const auto& [field, text] : fromV1)
        if (tags[field].empty())
            tags[field] = text;
}

// The tag's bytes from the file: the first block as it was read, the rest a window at a time.
class TagFetch {
public:
    TagFetch(int fd, const LeadingTag& lead, int64_t fileSize)
        : fd_(fd), lead_(lead), end_(std::min(lead.Size, fileSize)) {}

    std::span<const uint8_t> operator()(size_t at, size_t n) {
        if (int64_t(at) >= end_)
            return {};
        n = size_t(std::min<int64_t>(int64_t(n), end_ - int64_t(at)));
        if (at + n <= lead_.Held)
            return {lead_.Bytes + at, n};
        if (at < windowAt_ || at + n > windowAt_ + window_.size()) {
            // Texts after a picture sit close together: one read takes in the next several frames.
            const size_t length =
                size_t(std::min<int64_t>(int64_t(std::max(n, WindowSize)), end_ - int64_t(at)));
            window_.resize(length);
            const ssize_t got = pread(fd_, window_.data(), length, off_t(at));
            window_.resize(got > 0 ? size_t(got) : 0);
            windowAt_ = at;
        }
        const size_t held = std::min(n, window_.size() - std::min(window_.size(), at - windowAt_));
        return {window_.data() + (at - windowAt_), held};
    }

private:
    static constexpr size_t WindowSize = 16 * 1024;
    int fd_;
    const LeadingTag& lead_;
    int64_t end_;
    std::vector<uint8_t> window_;
    size_t windowAt_ = 0;
};

} // namespace

std::string GenreText(const char* genreName) {
    std::string text;
    for (const char* c = genreName; *c != '\0'; ++c) {
        text += *c;
        if (c[0] == '&' && c[1] == '&')
            ++c;
    }
    return text;
}

int ReadTrackInfo(TTrackInfo& info, const char* path) {
    int64_t size = 0;
    const int fd = OpenTrack(path, size);
    if (fd < 0)
        return tiCannotOpen;
    const int result = ReadOpenTrack(info, fd, size, nullptr);
    close(fd);
    return result;
}

int ReadShownTrackInfo(TTrackInfo& info, const char* path, TrackTags* tags) {
    int64_t size = 0;
    const int fd = OpenTrack(path, size);
    if (fd < 0)
        return tiCannotOpen;
    LeadingTag lead;
    int v1Track = 0;
    int result = ReadOpenTrack(info, fd, size, &lead, &v1Track);
    const bool hadId3v1 = result == tiTagFound;
    Id3v2Texts texts;
    if (lead.Size > 0) {
        TagFetch fetch(fd, lead, size);
        texts = ReadId3v2Texts([&fetch](size_t at, size_t n) { return fetch(at, n); },
                               tags != nullptr ? Id3v2Want::All : Id3v2Want::Texts);
        if (HasRecordTexts(texts)) {
            PutId3v2Texts(info, texts, hadId3v1);
            result = tiTagFound;
        }
    }
    if (tags != nullptr)
        PutWholeTexts(*tags, texts, info, hadId3v1, v1Track);
    close(fd);
    return result;
}

bool ReadTagPicture(const char* path, std::string& mime, std::string& bytes) {
    int64_t size = 0;
    const int fd = OpenTrack(path, size);
    if (fd < 0)
        return false;
    LeadingTag lead;
    if (pread(fd, lead.Bytes, 10, 0) == 10)
        lead.Size = Id3v2TagSize(lead.Bytes, 10);
    lead.Held = lead.Size > 0 ? 10 : 0;
    bytes.clear();
    Id3v2Texts texts;
    if (lead.Size > 0) {
        TagFetch fetch(fd, lead, size);
        texts = ReadId3v2Texts([&fetch](size_t at, size_t n) { return fetch(at, n); }, Id3v2Want::Picture,
                               &bytes);
    }
    close(fd);
    mime = texts.Picture.Mime;
    return texts.Picture.Present && !bytes.empty() && bytes.size() == texts.Picture.Bytes;
}

std::string NowPlayingTitle(const std::string& path, const TTrackInfo& info, int tagResult) {
    return ShownText(tagResult == tiTagFound ? FieldText(info.SongName) : FileNameOfPath(path.c_str()));
}

std::string NowPlayingTitle(const std::string& path, const TrackTags& tags, int tagResult) {
    return tagResult == tiTagFound ? tags[TagField::Title] : ShownText(FileNameOfPath(path.c_str()));
}
