#include "mp3info/Id3v2.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TrackInfo.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Bytes = std::span<const uint8_t>;

constexpr size_t TagHeaderSize = 10;

enum Field : size_t { Title, Artist, Album, Year, Comment, Genre, FieldCount };

struct FrameName {
    const char* Id;
    Field Into;
};
// 2.2 names its frames with three characters, 2.3 and 2.4 with four.
constexpr std::array<FrameName, 6> V22Frames{
    {{"TT2", Title}, {"TP1", Artist}, {"TAL", Album}, {"TYE", Year}, {"COM", Comment}, {"TCO", Genre}}};
constexpr std::array<FrameName, 7> V23Frames{{{"TIT2", Title},
                                              {"TPE1", Artist},
                                              {"TALB", Album},
                                              {"TYER", Year},
                                              {"TDRC", Year},
                                              {"COMM", Comment},
                                              {"TCON", Genre}}};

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

std::string_view Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A genre number of one to three digits, or -1.
int GenreNumber(std::string_view s) {
    if (s.empty() || s.size() > 3)
        return -1;
    int number = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Whether `text` is the table's `name` as the user reads it, in any case ("R&&B" reads "R&B").
bool IsGenreName(std::string_view text, const char* name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    size_t i = 0;
    for (const char* c = name; *c != '\0'; ++c, ++i) {
        if (i == text.size() || lower(text[i]) != lower(*c))
            return false;
        if (c[0] == '&' && c[1] == '&')
            ++c;
    }
    return i == text.size();
}

// Where [at, at + n) lies: in the bytes given, beyond them but inside the tag, or past the tag's end.
enum class Reach { Held, Cut, Past };

class FrameWalk {
public:
    FrameWalk(Bytes frames, size_t end, int version, bool unsynchronised)
        : frames_(frames), end_(end), version_(version), unsynchronised_(unsynchronised),
          idLength_(version == 2 ? 3 : 4), headerLength_(version == 2 ? 6 : 10) {}

    void Run(size_t pos, Id3v2Texts& texts) {
        std::array<std::string*, FieldCount> into{&texts.Title, &texts.Artist,  &texts.Album,
                                                  &texts.Year,  &texts.Comment, &texts.Genre};
        while (!AllFound()) {
            const Reach head = Where(pos, headerLength_);
            if (head == Reach::Past)
                break; // the end of the frames
            if (head == Reach::Cut) {
                texts.Complete = false;
                break;
            }
            const uint8_t* header = frames_.data() + pos;
            if (header[0] == 0 || !IsFrameId(header, idLength_))
                break; // padding, or bytes that are no frame: nothing after them is trusted
            const size_t body = pos + headerLength_;
            const size_t size = FrameSize(header, body);
            const Reach data = Where(body, size);
            if (data == Reach::Past)
                break; // a frame longer than the tag: never read past the tag
            if (data == Reach::Cut) {
                texts.Complete = false;
                break;
            }
            TakeFrame(header, frames_.subspan(body, size), into);
            pos = body + size;
        }
        if (!found_[Comment] && otherComment_)
            texts.Comment = std::move(*otherComment_);
    }

private:
    Reach Where(size_t at, size_t n) const {
        if (at > end_ || n > end_ - at)
            return Reach::Past;
        if (at > frames_.size() || n > frames_.size() - at)
            return Reach::Cut;
        return Reach::Held;
    }

    bool AllFound() const {
        for (bool found : found_)
            if (!found)
                return false;
        return true;
    }

    // Whether a frame sequence can go on at `at`: the tag's end, padding, or a frame id whose size
    // (read either way) fits the tag; bytes not given count as possible.
    bool GoesOn(size_t at) const {
        if (at >= end_)
            return at == end_;
        if (at >= frames_.size() || frames_[at] == 0)
            return true;
        if (headerLength_ > frames_.size() - at)
            return frames_.size() < end_ &&
                   (idLength_ > frames_.size() - at || IsFrameId(&frames_[at], idLength_));
        const uint8_t* header = &frames_[at];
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

    static const FrameName* Named(const uint8_t* id, int version) {
        if (version == 2) {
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

    // Drops `n` leading bytes; false when there are not that many.
    static bool Drop(Bytes& data, size_t n) {
        if (data.size() < n)
            return false;
        data = data.subspan(n);
        return true;
    }

    void TakeFrame(const uint8_t* header, Bytes data, const std::array<std::string*, FieldCount>& into) {
        const FrameName* name = Named(header, version_);
        if (name == nullptr || found_[name->Into])
            return;
        std::vector<uint8_t> resynchronised;
        if (version_ == 3) {
            const uint8_t format = header[9];
            if ((format & 0xC0) != 0)
                return; // compressed or encrypted
            if ((format & 0x20) != 0 && !Drop(data, 1))
                return; // the group id
        } else if (version_ == 4) {
            const uint8_t format = header[9];
            if ((format & 0x0C) != 0)
                return; // compressed or encrypted
            // The tag's flag in 2.4 means every frame is unsynchronised.
            if ((format & 0x02) != 0 || unsynchronised_) {
                resynchronised = Resynchronised(data);
                data = resynchronised;
            }
            if ((format & 0x40) != 0 && !Drop(data, 1))
                return; // the group id
            if ((format & 0x01) != 0 && !Drop(data, 4))
                return; // the data length indicator
        }
        if (data.empty())
            return;
        const uint8_t encoding = data[0];
        data = data.subspan(1);
        if (name->Into != Comment) {
            if (std::optional<std::string> text = DecodeText(encoding, data)) {
                *into[name->Into] = std::move(*text);
                found_[name->Into] = true;
            }
            return;
        }
        // COMM: language, a description, then the text. The comment is the one without a description;
        // else the first other one, leaving out the machine data of iTunes ("iTunNORM", ...).
        if (!Drop(data, 3))
            return;
        const SplitText described = Split(encoding, data);
        const std::optional<std::string> description = DecodeText(encoding, described.Text);
        std::optional<std::string> text = DecodeText(encoding, described.Rest);
        if (!description || !text)
            return;
        if (description->empty()) {
            *into[Comment] = std::move(*text);
            found_[Comment] = true;
        } else if (!otherComment_ && !description->starts_with("iTun")) {
            otherComment_ = std::move(*text);
        }
    }

    Bytes frames_; // from the end of the tag header (or of the unsynchronised bytes undone), as given
    size_t end_;   // where the frames end as the tag declares, in the terms of frames_
    int version_;
    bool unsynchronised_;
    size_t idLength_, headerLength_;
    std::array<bool, FieldCount> found_{};
    std::optional<std::string> otherComment_;
};

} // namespace

Id3v2Texts ReadId3v2Texts(Bytes bytes) {
    Id3v2Texts texts;
    if (bytes.size() < TagHeaderSize || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return texts;
    const int version = bytes[3];
    const uint8_t flags = bytes[5];
    if (version < 2 || version > 4 || bytes[4] == 0xFF || !IsSynchsafe(&bytes[6]))
        return texts;
    if (version == 2 && (flags & 0x40) != 0)
        return texts; // 2.2's compression: no scheme was ever defined for it
    const size_t declared = Synchsafe(&bytes[6]);
    Bytes frames = bytes.subspan(TagHeaderSize, std::min(declared, bytes.size() - TagHeaderSize));
    const bool cut = declared > frames.size();
    size_t end = declared;
    const bool unsynchronised = (flags & 0x80) != 0;
    std::vector<uint8_t> resynchronised;
    if (unsynchronised && version < 4) {
        // 2.2 and 2.3 unsynchronise everything after the tag header; sizes count the bytes undone,
        // so where a cut tag's frames end is not known.
        resynchronised = Resynchronised(frames);
        frames = resynchronised;
        end = cut ? SIZE_MAX : frames.size();
    }

    size_t pos = 0;
    if (version >= 3 && (flags & 0x40) != 0) {
        if (frames.size() < 4) {
            texts.Complete = !cut;
            return texts;
        }
        if (version == 3) {
            pos = size_t(BigEndian(frames.data(), 4)) + 4; // the size leaves out its own four bytes
        } else {
            pos = Synchsafe(frames.data()); // the size counts itself
            if (!IsSynchsafe(frames.data()) || pos < 6)
                return texts;
        }
    }
    FrameWalk(frames, end, version, unsynchronised).Run(pos, texts);
    return texts;
}

int Id3v2GenreIndex(std::string_view tcon) {
    std::string_view text = Trimmed(tcon);
    while (text.size() >= 2 && text[0] == '(' && text[1] != '(') {
        const size_t close = text.find(')');
        if (close == std::string_view::npos)
            return -1;
        const int number = GenreNumber(text.substr(1, close - 1));
        if (number >= 0 && number < GenreCount)
            return number;
        text = Trimmed(text.substr(close + 1)); // "(RX)", "(CR)" or a number beyond the 44
    }
    if (text.starts_with("(("))
        text.remove_prefix(1); // "((" starts a name that begins with "("
    if (const int number = GenreNumber(text); number >= 0)
        return number < GenreCount ? number : -1;
    for (int i = 0; i < GenreCount; ++i)
        if (IsGenreName(text, GenreNames[i]))
            return i;
    return -1;
}
