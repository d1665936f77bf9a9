/*
 * Builds tags and MPEG frames as byte vectors and joins them into whole files, in memory or on
 * disk. An ID3v2 tag grows from the inside out: an encoded text becomes a frame body, the body
 * gets a frame header, and the frames get the tag header, because each size field counts bytes
 * that must already be final. Audio is one frame header followed by zeros, repeated or left as a
 * single header before a long run of zeros. Files on disk go through one writer that sets their
 * exact length.
 */
#include "tests/support/Mp3Fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

uint8_t EncodingByte(Id3v2Encoding form) {
    switch (form) {
    case Id3v2Encoding::Latin1:
        return 0;
    // Both marked forms share byte 1, as the mark at the start of the text tells a reader the byte
    // order.
    case Id3v2Encoding::Utf16LeBom:
    case Id3v2Encoding::Utf16BeBom:
        return 1;
    case Id3v2Encoding::Utf16Be:
        return 2;
    case Id3v2Encoding::Utf8:
        return 3;
    }
    return 0;
}

// Expects well-formed UTF-8: the lead byte alone decides the length, and the bytes after it are
// read without a check. C3 A9 gives 3 << 6 | 0x29 = U+00E9.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = [&](size_t k) { return char32_t(static_cast<unsigned char>(utf8[i + k])); };
        if (b(0) < 0x80) {
            out += b(0);
            i += 1;
        } else if (b(0) < 0xE0) {
            out += (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
            i += 2;
        } else if (b(0) < 0xF0) {
            out += (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
            i += 3;
        } else {
            out += (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
            i += 4;
        }
    }
    return out;
}

// The UTF-8 text in `form`, with a terminator when asked (the terminator is one zero code unit).
Bytes Encoded(Id3v2Encoding form, std::string_view utf8, bool terminated = false) {
    Bytes out;
    const bool big = form != Id3v2Encoding::Utf16LeBom;
    const auto unit = [&](char32_t u) {
        out.push_back(uint8_t(big ? u >> 8 : u));
        out.push_back(uint8_t(big ? u : u >> 8));
    };
    if (form == Id3v2Encoding::Latin1 || form == Id3v2Encoding::Utf8) {
        if (form == Id3v2Encoding::Utf8)
            out.assign(utf8.begin(), utf8.end());
        else
            for (char32_t c : CodePoints(utf8))
                out.push_back(uint8_t(c));
        if (terminated)
            out.push_back(0);
        return out;
    }
    // The mark goes through `unit` like any character, so it comes out as FF FE in little-endian
    // order and FE FF in big-endian.
    if (form != Id3v2Encoding::Utf16Be)
        unit(0xFEFF);
    for (char32_t c : CodePoints(utf8)) {
        // Code points past U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600: its upper
        // bits 0x3D give D83D, its lower ten bits 0x200 give DE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    if (terminated)
        unit(0);
    return out;
}

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Seven bits to a byte, so no size byte can look like the 0xFF of a frame sync: 200 is stored as
// 00 00 01 48. Only the low 28 bits of `n` fit.
void PutSynchsafe(Bytes& out, uint32_t n) {
    for (int shift : {21, 14, 7, 0})
        out.push_back(uint8_t(n >> shift & 0x7F));
}

void PutBigEndian(Bytes& out, uint32_t n, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(n >> (8 * i)));
}

// Writes `head` at the start and `tail` in the last bytes of a file of exactly `size` bytes.
std::string WriteSized(const std::string& path, int64_t size, const Bytes& head, const Bytes& tail) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const auto put = [fd](const Bytes& bytes, int64_t at) {
        return pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
    };
    // The tail is written after the head and wins where they overlap. A `size` smaller than the
    // tail makes its offset negative, so pwrite fails and the caller gets an exception. ftruncate
    // comes last: it extends a file that has no tail and cuts a head longer than `size`.
    const bool ok = put(head, 0) && put(tail, size - int64_t(tail.size())) && ftruncate(fd, size) == 0;
    // Closed before the throw, so that the descriptor is released on failure too.
    close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes data;
    for (const Bytes& part : parts)
        Append(data, part);
    return data;
}

Bytes Frames(const FrameKind& kind, int count) {
    // `Length` must be at least the size of the header, which is copied over the zeros.
    Bytes frame(kind.Length, 0);
    std::copy(kind.Header.begin(), kind.Header.end(), frame.begin());
    Bytes data;
    // A negative count would turn into a huge size_t; clamped, it yields no frames.
    data.reserve(frame.size() * size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        Append(data, frame);
    return data;
}

int FramesFor(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame: 10 seconds are 382.8 frames, so 383.
    return std::max(2, static_cast<int>(seconds * SampleRate / SamplesPerFrame + 0.5));
}

double SecondsOf(int frames) {
    return static_cast<double>(frames) * SamplesPerFrame / SampleRate;
}

Bytes Id3v1Bytes(const Id3v1& t, const char* magic) {
    Bytes tag(128, 0);
    const auto put = [&](size_t at, std::string_view text, size_t width) {
        // A text that fills its field has no zero after it, so a reader must stop at the field's
        // width.
        std::copy_n(text.begin(), std::min(text.size(), width), tag.begin() + long(at));
    };
    put(0, magic, 3);
    put(3, t.Song, 30);
    put(33, t.Artist, 30);
    put(63, t.Album, 30);
    put(93, t.Year, 4);
    put(97, t.Comment, 30);
    tag[127] = t.Genre;
    return tag;
}

Bytes TextBody(Id3v2Encoding form, std::string_view utf8) {
    Bytes body{EncodingByte(form)};
    Append(body, Encoded(form, utf8));
    return body;
}

Bytes CommentBody(Id3v2Encoding form, std::string_view description, std::string_view utf8) {
    Bytes body{EncodingByte(form), 'e', 'n', 'g'};
    // The terminator separates the description from the text; the text needs none, because the
    // frame's size ends it. In the marked UTF-16 forms each of the two starts with its own mark.
    Append(body, Encoded(form, description, true));
    Append(body, Encoded(form, utf8));
    return body;
}

Bytes Unsynchronised(const Bytes& bytes) {
    Bytes out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        // FF FB becomes FF 00 FB. A zero already there needs another, FF 00 becoming FF 00 00, or
        // a reader that drops the zero after an FF would lose a real byte. A final FF is padded
        // because whatever follows could complete a sync.
        if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0))
            out.push_back(0);
    }
    return out;
}

Bytes Id3v2FrameBytes(int version, const Id3v2Frame& f, bool unsynchronise) {
    Bytes body = f.Body;
    // Done before the size is taken, so in 2.4 the stored size includes the inserted zeros. The
    // tag's flag does not set bit 0x02 in the frame; that byte is written as given.
    if (version == 4 && ((f.Format & 0x02) != 0 || unsynchronise))
        body = Unsynchronised(body);
    const uint32_t size = uint32_t(int64_t(body.size()) + f.SizeDelta);
    Bytes out(f.Id.begin(), f.Id.end());
    // 2.2 has three size bytes and no flags, a header of 6 bytes; the later versions have four and
    // two flag bytes, 10 in all.
    if (version == 2)
        PutBigEndian(out, size, 3);
    else if (version == 3 || f.PlainSize)
        PutBigEndian(out, size, 4);
    else
        PutSynchsafe(out, size);
    if (version > 2) {
        out.push_back(0);
        out.push_back(f.Format);
    }
    Append(out, body);
    return out;
}

Bytes Id3v2Bytes(const Id3v2Tag& t) {
    Bytes body = t.Extended;
    for (const Id3v2Frame& f : t.Frames)
        Append(body, Id3v2FrameBytes(t.Version, f, t.Unsynchronise));
    body.resize(body.size() + t.Padding, 0);
    // Runs over the finished body, extended header and padding included, so the tag's size below
    // counts the inserted zeros while the frame sizes inside stay those from before.
    if (t.Unsynchronise && t.Version < 4)
        body = Unsynchronised(body);
    const uint8_t flags = uint8_t((t.Unsynchronise ? 0x80 : 0) | (t.Extended.empty() ? 0 : 0x40));
    Bytes out{'I', 'D', '3', uint8_t(t.Version), 0, flags};
    PutSynchsafe(out, uint32_t(body.size()));
    Append(out, body);
    return out;
}

Id3v2Ids Id3v2IdsOf(int version) {
    if (version == 2)
        return {"TT2", "TP1", "TAL", "TYE", "COM", "TCO"};
    // Any version but 2 gets these, so a 2.4 tag also stores its year as TYER.
    return {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON"};
}

Bytes Id3v2TitleTag(int version, std::string_view title) {
    return Id3v2Bytes({version, {{Id3v2IdsOf(version).Title, TextBody(Id3v2Encoding::Latin1, title)}}});
}

// The size field holds `body` alone, without the 10 header bytes or the footer: a body of 100
// takes 110 bytes, or 120 with a footer. The footer is ten 0xFF bytes, announced by flag 0x10.
Bytes Id3v2Filler(uint32_t body, bool footer) {
    Bytes tag{'I', 'D', '3', 3, 0, uint8_t(footer ? 0x10 : 0)};
    PutSynchsafe(tag, body);
    for (uint32_t i = 0; i < body; ++i)
        tag.push_back(Mpeg1At128.Header[i % 4]);
    if (footer)
        tag.resize(tag.size() + 10, 0xFF);
    return tag;
}

// `size` must hold the prefix and header together, and the tail. The tail is copied last and
// overwrites what it overlaps.
Bytes FileBytes(size_t size, const Bytes& prefix, const Bytes& header, const Bytes& tail) {
    Bytes data(size, 0);
    std::copy(prefix.begin(), prefix.end(), data.begin());
    std::copy(header.begin(), header.end(), data.begin() + long(prefix.size()));
    std::copy(tail.begin(), tail.end(), data.end() - long(tail.size()));
    return data;
}

Bytes Mp3Bytes(const Bytes& id3v2, size_t audio, const Bytes& id3v1) {
    // `audio` has to be at least 4, the length of the frame header.
    return FileBytes(id3v2.size() + audio + id3v1.size(), id3v2, Mpeg1At128.Header, id3v1);
}

std::string WriteSizedMp3(const std::string& path, int64_t size, const std::optional<Id3v1>& tag,
                          bool header) {
    return WriteSized(path, size, header ? Mpeg1At128.Header : Bytes{}, tag ? Id3v1Bytes(*tag) : Bytes{});
}

std::string WriteSilentMp3(const std::string& path, int frames, const std::optional<Id3v1>& tag) {
    Bytes data = Frames(Mpeg1At128, frames);
    if (tag)
        Append(data, Id3v1Bytes(*tag));
    // The whole file goes in as the head, the tag already at its end, so there is no tail to
    // place.
    return WriteSized(path, int64_t(data.size()), data, {});
}

Bytes LibraryTrack(int i, int frames) {
    Bytes bytes = Frames(Mpeg1At128, frames);
    // Tracks 0, 4, 8 and so on stay untagged. The values depend on `i` alone, so each run gets the
    // same library: track 101 is by "Artist 4" on "Album 10", from 2001, genre 13.
    if (i % 4 != 0) {
        const Bytes tag = Id3v1Bytes(Id3v1{.Song = "Song number " + std::to_string(i),
                                           .Artist = "Artist " + std::to_string(i % 97),
                                           .Album = "Album " + std::to_string(i % 13),
                                           .Year = std::to_string(1990 + i % 30),
                                           .Genre = uint8_t(i % 44)});
        bytes.insert(bytes.end(), tag.begin(), tag.end());
    }
    return bytes;
}

std::string LibraryTrackName(int i) {
    // Uses the same `i % 97` as the tag, so the file name and the tagged artist agree; change both
    // together.
    return "Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i) + ".mp3";
}
