#include "mp3info/Id3v2.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TrackInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Bytes = std::span<const uint8_t>;

constexpr size_t TagHeaderSize = 10;
// The most of a picture frame looked at for its MIME type, kind and description.
constexpr size_t PictureHead = 2048;
// The largest cover whose bytes are given.
constexpr size_t PictureCap = size_t(16) << 20;

enum Field : size_t { Title, Artist, Album, Year, Comment, Genre, AlbumArtist, Track, Disc, FieldCount };
// The first six are the record's: a walk for them alone ends once they are found.
constexpr size_t RecordFields = 6;

struct FrameName {
    const char* Id;
    Field Into;
};
// 2.2 names its frames with three characters, 2.3 and 2.4 with four.
constexpr std::array<FrameName, 9> V22Frames{{{"TT2", Title},
                                              {"TP1", Artist},
                                              {"TAL", Album},
                                              {"TYE", Year},
                                              {"COM", Comment},
                                              {"TCO", Genre},
                                              {"TP2", AlbumArtist},
                                              {"TRK", Track},
                                              {"TPA", Disc}}};
constexpr std::array<FrameName, 10> V23Frames{{{"TIT2", Title},
                                               {"TPE1", Artist},
                                               {"TALB", Album},
                                               {"TYER", Year},
                                               {"TDRC", Year},
                                               {"COMM", Comment},
                                               {"TCON", Genre},
                                               {"TPE2", AlbumArtist},
                                               {"TRCK", Track},
                                               {"TPOS", Disc}}};

uint32_t BigEndian(const uint8_t* p, size_t n) {
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value << 8 | p[i];
    return value;
}

bool IsSynchsafe(const uint8_t* p) {
    return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0;
}

// Four bytes of seven bits each, as the tag size and 2.4 frame sizes are stored.
uint32_t Synchsafe(const uint8_t* p) {
    return uint32_t(p[0]) << 21 | uint32_t(p[1]) << 14 | uint32_t(p[2]) << 7 | uint32_t(p[3]);
}

bool IsFrameId(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= '0' && p[i] <= '9')))
            return false;
    return true;
}

// Undoes unsynchronisation: a zero byte after 0xFF was put there by the writer.
std::vector<uint8_t> Resynchronised(Bytes bytes) {
    std::vector<uint8_t> out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00)
            ++i;
    }
    return out;
}

// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16Text(Bytes units, bool bigEndian) {
    const auto unit = [&](size_t i) {
        return bigEndian ? char32_t(units[i]) << 8 | units[i + 1] : char32_t(units[i + 1]) << 8 | units[i];
    };
    std::string out;
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < units.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        ::AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? char32_t(0xFFFD) : c);
    }
    return out;
}

bool IsUtf16(uint8_t encoding) {
    return encoding == 1 || encoding == 2;
}

// A text of `encoding` at the start of `bytes`, up to its terminator (one zero byte, or a zero
// code unit in UTF-16), and the bytes after that terminator.
struct SplitText {
    Bytes Text, Rest;
};
SplitText Split(uint8_t encoding, Bytes bytes) {
    const size_t unit = IsUtf16(encoding) ? 2 : 1;
    for (size_t i = 0; i + unit <= bytes.size(); i += unit)
        if (bytes[i] == 0 && (unit == 1 || bytes[i + 1] == 0))
            return {bytes.first(i), bytes.subspan(i + unit)};
    return {bytes, {}};
}

// The first text of `bytes` in `encoding` as UTF-8; nothing for an encoding byte that names none.
std::optional<std::string> DecodeText(uint8_t encoding, Bytes bytes) {
    Bytes text = Split(encoding, bytes).Text;
    if (encoding == 0 || encoding == 3) {
        // ISO-8859-1 and UTF-8 both go through the one rule for tag bytes, which also reads UTF-8
        // that a writer labelled ISO-8859-1, and reads stray bytes as Windows-1252.
        return ShownText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    }
    if (!IsUtf16(encoding))
        return std::nullopt;
    bool bigEndian = true; // without a byte order mark UTF-16 is big-endian
    if (text.size() >= 2 && ((text[0] == 0xFF && text[1] == 0xFE) || (text[0] == 0xFE && text[1] == 0xFF))) {
        bigEndian = text[0] == 0xFE;
        text = text.subspan(2);
    }
    return Utf16Text(text, bigEndian);
}

// Every value of a 2.4 text frame, joined with "; ": the values are separated by terminators, and a
// terminator at the end closes the last one.
std::optional<std::string> DecodeValues(uint8_t encoding, Bytes bytes) {
    std::string joined;
    bool first = true;
    while (!bytes.empty()) {
        const SplitText value = Split(encoding, bytes);
        std::optional<std::string> text = DecodeText(encoding, value.Text);
        if (!text)
            return std::nullopt;
        if (!first)
            joined += "; ";
        joined += *text;
        first = false;
        bytes = value.Rest;
    }
    return joined;
}

std::string PictureMime(bool v22, std::string_view stored) {
    if (!v22)
        return std::string(stored);
    std::string format;
    for (char c : stored)
        format += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return format == "jpg" ? "image/jpeg" : "image/" + format;
}

// Where [at, at + n) lies: in the bytes given, beyond them but inside the tag, or past the tag's end.
enum class Reach { Held, Cut, Past };

// The frames of a tag, in the terms of `fetch`: its byte 0 is the first byte after the tag header.
class FrameWalk {
public:
    FrameWalk(const Id3v2Fetch& fetch, size_t end, int version, bool unsynchronised, Id3v2Want want,
              std::string* pictureBytes)
        : fetch_(fetch), end_(end), version_(version), unsynchronised_(unsynchronised), want_(want),
          pictureBytes_(pictureBytes), idLength_(version == 2 ? 3 : 4), headerLength_(version == 2 ? 6 : 10) {
    }

    // Every frame as stored, for a fetch over bytes that stay in place.
    void Record(size_t pos, std::vector<Id3v2StoredFrame>& frames) {
        while (true) {
            if (Where(pos, headerLength_) != Reach::Held)
                return;
            const uint8_t* header = fetch_(pos, headerLength_).data();
            if (header[0] == 0 || !IsFrameId(header, idLength_))
                return;
            const size_t body = pos + headerLength_;
            const size_t size = FrameSize(header, body);
            if (Where(body, size) != Reach::Held)
                return;
            Id3v2StoredFrame frame;
            frame.Id.assign(reinterpret_cast<const char*>(header), idLength_);
            if (version_ > 2) {
                frame.Status = header[8];
                frame.Format = header[9];
            }
            frame.Body = fetch_(body, size);
            frames.push_back(std::move(frame));
            pos = body + size;
        }
    }

    // See Id3v2FrameData.
    bool Data(const Id3v2StoredFrame& frame, std::vector<uint8_t>& data) const {
        uint8_t header[10] = {};
        header[9] = frame.Format;
        Bytes bytes = frame.Body;
        std::vector<uint8_t> resynchronised;
        if (!Unwrap(header, bytes, resynchronised))
            return false;
        data.assign(bytes.begin(), bytes.end());
        return true;
    }

    void Run(size_t pos, Id3v2Texts& texts) {
        std::array<std::string*, FieldCount> into{&texts.Title,       &texts.Artist,  &texts.Album,
                                                  &texts.Year,        &texts.Comment, &texts.Genre,
                                                  &texts.AlbumArtist, &texts.Track,   &texts.Disc};
        while (!Done(texts)) {
            const Reach head = Where(pos, headerLength_);
            if (head == Reach::Past)
                break; // the end of the frames
            if (head == Reach::Cut) {
                texts.Complete = false;
                break;
            }
            uint8_t header[10];
            std::memcpy(header, fetch_(pos, headerLength_).data(), headerLength_);
            if (header[0] == 0 || !IsFrameId(header, idLength_))
                break; // padding, or bytes that are no frame: nothing after them is trusted
            const size_t body = pos + headerLength_;
            const size_t size = FrameSize(header, body);
            if (Beyond(body, size))
                break; // a frame longer than the tag: never read past the tag
            if (!TakeFrame(header, body, size, into, texts)) {
                texts.Complete = false;
                break;
            }
            pos = body + size;
        }
    }

private:
    bool Beyond(size_t at, size_t n) const { return at > end_ || n > end_ - at; }

    Reach Where(size_t at, size_t n) const {
        if (Beyond(at, n))
            return Reach::Past;
        if (fetch_(at, n).size() < n)
            return Reach::Cut;
        return Reach::Held;
    }

    bool Done(const Id3v2Texts& texts) const {
        const size_t needed = want_ == Id3v2Want::Texts ? RecordFields : FieldCount;
        for (size_t i = 0; i < needed; ++i)
            if (!found_[i])
                return false;
        return want_ == Id3v2Want::Texts || (texts.Picture.Present && texts.Picture.Type == 3);
    }

    // Whether a frame sequence can go on at `at`: the tag's end, padding, or a frame id whose size
    // (read either way) fits the tag; bytes not given count as possible.
    bool GoesOn(size_t at) const {
        if (at >= end_)
            return at == end_;
        const Bytes held = fetch_(at, headerLength_);
        if (held.empty() || held[0] == 0)
            return true;
        if (held.size() < headerLength_)
            return held.size() < end_ - at && (held.size() < idLength_ || IsFrameId(held.data(), idLength_));
        const uint8_t* header = held.data();
        const size_t room = end_ - at - headerLength_;
        return IsFrameId(header, idLength_) && (BigEndian(header + 4, 4) <= room ||
                                                (IsSynchsafe(header + 4) && Synchsafe(header + 4) <= room));
    }

    size_t FrameSize(const uint8_t* header, size_t body) const {
        if (version_ == 2)
            return BigEndian(header + 3, 3);
        const size_t plain = BigEndian(header + 4, 4);
        if (version_ == 3 || !IsSynchsafe(header + 4))
            return plain;
        // Some 2.4 writers store plain sizes. The plain reading is taken only where it lands on the
        // next frame (or the tag's end) and the synchsafe one does not.
        const size_t synchsafe = Synchsafe(header + 4);
        if (synchsafe != plain && !GoesOn(body + synchsafe) && GoesOn(body + plain))
            return plain;
        return synchsafe;
    }

    const FrameName* Named(const uint8_t* id) const {
        if (version_ == 2) {
            for (const FrameName& f : V22Frames)
                if (std::memcmp(id, f.Id, 3) == 0)
                    return &f;
            return nullptr;
        }
        for (const FrameName& f : V23Frames)
            if (std::memcmp(id, f.Id, 4) == 0)
                return &f;
        return nullptr;
    }

    bool IsPicture(const uint8_t* id) const {
        return version_ == 2 ? std::memcmp(id, "PIC", 3) == 0 : std::memcmp(id, "APIC", 4) == 0;
    }

    // Drops `n` leading bytes; false when there are not that many.
    static bool Drop(Bytes& data, size_t n) {
        if (data.size() < n)
            return false;
        data = data.subspan(n);
        return true;
    }

    // The frame's data as stored, its flags undone: false for a frame that cannot be read
    // (compressed, encrypted, too short for its own fields).
    bool Unwrap(const uint8_t* header, Bytes& data, std::vector<uint8_t>& resynchronised) const {
        if (version_ == 3) {
            const uint8_t format = header[9];
            if ((format & 0xC0) != 0)
                return false; // compressed or encrypted
            if ((format & 0x20) != 0 && !Drop(data, 1))
                return false; // the group id
        } else if (version_ == 4) {
            const uint8_t format = header[9];
            if ((format & 0x0C) != 0)
                return false; // compressed or encrypted
            // The tag's flag in 2.4 means every frame is unsynchronised.
            if ((format & 0x02) != 0 || unsynchronised_) {
                resynchronised = Resynchronised(data);
                data = resynchronised;
            }
            if ((format & 0x40) != 0 && !Drop(data, 1))
                return false; // the group id
            if ((format & 0x01) != 0 && !Drop(data, 4))
                return false; // the data length indicator
        }
        return true;
    }

    bool FrameUnsynchronised(const uint8_t* header) const {
        return version_ == 4 && ((header[9] & 0x02) != 0 || unsynchronised_);
    }

    // Takes one frame; false when a byte it needs is beyond what the fetch gives.
    bool TakeFrame(const uint8_t* header, size_t body, size_t size,
                   const std::array<std::string*, FieldCount>& into, Id3v2Texts& texts) {
        if (IsPicture(header))
            return TakePicture(header, body, size, texts);
        const FrameName* name = Named(header);
        if (name == nullptr || found_[name->Into] || size > Id3v2ReadCap)
            return true; // stepped over unread
        Bytes data = fetch_(body, size);
        if (data.size() < size)
            return false;
        std::vector<uint8_t> resynchronised;
        if (!Unwrap(header, data, resynchronised) || data.empty())
            return true;
        const uint8_t encoding = data[0];
        data = data.subspan(1);
        if (name->Into != Comment) {
            std::optional<std::string> text =
                version_ == 4 ? DecodeValues(encoding, data) : DecodeText(encoding, data);
            if (text) {
                *into[name->Into] = std::move(*text);
                found_[name->Into] = true;
            }
            return true;
        }
        // COMM: language, a description, then the text. The comment is the first without a description.
        if (!Drop(data, 3))
            return true;
        const SplitText described = Split(encoding, data);
        const std::optional<std::string> description = DecodeText(encoding, described.Text);
        if (!description || !description->empty())
            return true;
        if (std::optional<std::string> text = DecodeText(encoding, described.Rest)) {
            *into[Comment] = std::move(*text);
            found_[Comment] = true;
        }
        return true;
    }

    bool TakePicture(const uint8_t* header, size_t body, size_t size, Id3v2Texts& texts) {
        if (texts.Picture.Present && texts.Picture.Type == 3)
            return true; // the front cover is found already
        const bool unsynchronised = FrameUnsynchronised(header);
        // An unsynchronised frame's image is only known once the whole frame is undone.
        const size_t look = unsynchronised ? size : std::min(size, PictureHead);
        if (look > PictureCap)
            return true;
        Bytes data = fetch_(body, look);
        if (data.size() < look)
            return false;
        std::vector<uint8_t> copy(data.begin(), data.end()); // the next fetch may move the bytes
        data = copy;
        std::vector<uint8_t> resynchronised;
        const size_t before = data.size();
        if (!Unwrap(header, data, resynchronised) || data.empty())
            return true;
        const size_t flagBytes = unsynchronised ? 0 : before - data.size(); // group id, data length
        const uint8_t encoding = data[0];
        Bytes rest = data.subspan(1);
        std::string mime;
        if (version_ == 2) {
            if (rest.size() < 3)
                return true;
            mime = PictureMime(true, std::string_view(reinterpret_cast<const char*>(rest.data()), 3));
            rest = rest.subspan(3);
        } else {
            const SplitText stored = Split(0, rest);
            if (stored.Rest.data() == nullptr && stored.Text.size() == rest.size())
                return true; // no end to the MIME type in what was looked at
            mime = PictureMime(false, std::string_view(reinterpret_cast<const char*>(stored.Text.data()),
                                                       stored.Text.size()));
            rest = stored.Rest;
        }
        if (rest.empty())
            return true;
        const uint8_t type = rest[0];
        rest = rest.subspan(1);
        const size_t unit = IsUtf16(encoding) ? 2 : 1;
        size_t i = 0;
        while (i + unit <= rest.size() && !(rest[i] == 0 && (unit == 1 || rest[i + 1] == 0)))
            i += unit;
        if (i + unit > rest.size())
            return true; // a description longer than was looked at: no picture told
        const size_t imageAt = size_t(rest.data() - data.data()) + i + unit;
        const uint64_t image = unsynchronised ? data.size() - imageAt : size - flagBytes - imageAt;
        if (texts.Picture.Present && type != 3)
            return true; // a later picture that is no front cover
        texts.Picture = {true, type, std::move(mime), image};
        if (want_ == Id3v2Want::Picture && pictureBytes_ != nullptr) {
            if (unsynchronised) {
                pictureBytes_->assign(data.begin() + ptrdiff_t(imageAt), data.end());
            } else if (image <= PictureCap) {
                const Bytes whole = fetch_(body + flagBytes + imageAt, size_t(image));
                pictureBytes_->assign(whole.begin(), whole.end());
                if (whole.size() < image)
                    return false;
            }
        }
        return true;
    }

    const Id3v2Fetch& fetch_;
    size_t end_; // where the frames end as the tag declares, in the terms of the fetch
    int version_;
    bool unsynchronised_;
    Id3v2Want want_;
    std::string* pictureBytes_;
    size_t idLength_, headerLength_;
    std::array<bool, FieldCount> found_{};
};

Id3v2Fetch HeldBytes(Bytes bytes) {
    return [bytes](size_t at, size_t n) {
        if (at >= bytes.size())
            return Bytes{};
        return bytes.subspan(at, std::min(n, bytes.size() - at));
    };
}

} // namespace

Id3v2Texts ReadId3v2Texts(Bytes bytes, Id3v2Want want) {
    return ReadId3v2Texts(HeldBytes(bytes), want);
}

namespace {

// The tag's header and where its frames begin, with the fetch over them; false for no readable tag.
struct TagStart {
    int Version = 0;
    uint8_t Flags = 0;
    size_t Declared = 0;
    Id3v2Fetch Frames;
    size_t End = 0;
    size_t First = 0;
    std::vector<uint8_t> Resynchronised;
};

enum class Start { Tag, None, Cut };

// `cap` is the most of a tag unsynchronised as a whole that is undone.
Start OpenTag(const Id3v2Fetch& fetch, TagStart& start, size_t cap = Id3v2ReadCap) {
    uint8_t header[TagHeaderSize];
    {
        const Bytes held = fetch(0, TagHeaderSize);
        if (held.size() < TagHeaderSize)
            return Start::None;
        std::memcpy(header, held.data(), TagHeaderSize);
    }
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3')
        return Start::None;
    const int version = header[3];
    const uint8_t flags = header[5];
    if (version < 2 || version > 4 || header[4] == 0xFF || !IsSynchsafe(&header[6]))
        return Start::None;
    if (version == 2 && (flags & 0x40) != 0)
        return Start::None; // 2.2's compression: no scheme was ever defined for it
    start.Version = version;
    start.Flags = flags;
    const size_t declared = Synchsafe(&header[6]);
    start.Declared = declared;
    start.Frames = [&fetch](size_t at, size_t n) { return fetch(TagHeaderSize + at, n); };
    start.End = declared;
    if ((flags & 0x80) != 0 && version < 4) {
        // 2.2 and 2.3 unsynchronise everything after the tag header; sizes count the bytes undone,
        // so the frames are only found in the whole tag undone (up to the cap).
        const Bytes held = fetch(TagHeaderSize, std::min(declared, cap));
        const bool cut = held.size() < declared;
        start.Resynchronised = Resynchronised(held);
        start.Frames = HeldBytes(start.Resynchronised);
        start.End = cut ? SIZE_MAX : start.Resynchronised.size();
    }
    if (version >= 3 && (flags & 0x40) != 0) {
        const Bytes size = start.Frames(0, 4);
        if (size.size() < 4)
            return declared < 4 ? Start::None : Start::Cut;
        if (version == 3) {
            start.First = size_t(BigEndian(size.data(), 4)) + 4; // the size leaves out its own four bytes
        } else {
            start.First = Synchsafe(size.data()); // the size counts itself
            if (!IsSynchsafe(size.data()) || start.First < 6)
                return Start::None;
        }
    }
    return Start::Tag;
}

} // namespace

Id3v2Texts ReadId3v2Texts(const Id3v2Fetch& fetch, Id3v2Want want, std::string* pictureBytes) {
    Id3v2Texts texts;
    TagStart start;
    const Start opened = OpenTag(fetch, start);
    if (opened == Start::Cut) {
        texts.Version = start.Version;
        texts.Complete = false;
    }
    if (opened != Start::Tag)
        return texts;
    texts.Version = start.Version;
    FrameWalk(start.Frames, start.End, start.Version, (start.Flags & 0x80) != 0, want, pictureBytes)
        .Run(start.First, texts);
    return texts;
}

bool ReadId3v2Frames(Bytes tag, Id3v2StoredTag& stored, std::vector<uint8_t>& undone) {
    const Id3v2Fetch fetch = HeldBytes(tag);
    TagStart start;
    if (OpenTag(fetch, start, SIZE_MAX) != Start::Tag)
        return false;
    stored.Version = start.Version;
    stored.Flags = start.Flags;
    stored.Frames.clear();
    undone = std::move(start.Resynchronised);
    if (!undone.empty())
        start.Frames = HeldBytes(undone);
    FrameWalk(start.Frames, start.End, start.Version, (start.Flags & 0x80) != 0, Id3v2Want::All, nullptr)
        .Record(start.First, stored.Frames);
    return true;
}

bool Id3v2FrameData(int version, bool tagUnsynchronised, const Id3v2StoredFrame& frame,
                    std::vector<uint8_t>& data) {
    const Id3v2Fetch none = HeldBytes({});
    return FrameWalk(none, 0, version, tagUnsynchronised, Id3v2Want::All, nullptr).Data(frame, data);
}
