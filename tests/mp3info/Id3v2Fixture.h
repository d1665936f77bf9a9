// Builds small ID3v2 tags (2.2, 2.3, 2.4) for the tests: text and comment frames in each text
// encoding, frame flags, extended headers and unsynchronisation. Used by the mp3info, playlist and
// forms tests; needs nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace id3v2fixture {

using Bytes = std::vector<uint8_t>;

// How a text is stored; the number is its encoding byte.
enum class Text { Latin1, Utf16LeBom, Utf16BeBom, Utf16Be, Utf8 };

inline uint8_t EncodingByte(Text form) {
    switch (form) {
    case Text::Latin1:
        return 0;
    case Text::Utf16LeBom:
    case Text::Utf16BeBom:
        return 1;
    case Text::Utf16Be:
        return 2;
    case Text::Utf8:
        return 3;
    }
    return 0;
}

inline std::u32string CodePoints(std::string_view utf8) {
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
inline Bytes Encoded(Text form, std::string_view utf8, bool terminated = false) {
    Bytes out;
    const bool big = form != Text::Utf16LeBom;
    const auto unit = [&](char32_t u) {
        out.push_back(uint8_t(big ? u >> 8 : u));
        out.push_back(uint8_t(big ? u : u >> 8));
    };
    if (form == Text::Latin1 || form == Text::Utf8) {
        if (form == Text::Utf8)
            out.assign(utf8.begin(), utf8.end());
        else
            for (char32_t c : CodePoints(utf8))
                out.push_back(uint8_t(c)); // the tests give Latin-1 only what it holds
        if (terminated)
            out.push_back(0);
        return out;
    }
    if (form != Text::Utf16Be)
        unit(0xFEFF);
    for (char32_t c : CodePoints(utf8)) {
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

// The body of a text frame (T***): encoding byte and text.
inline Bytes TextBody(Text form, std::string_view utf8) {
    Bytes body{EncodingByte(form)};
    const Bytes text = Encoded(form, utf8);
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

// The body of a comment frame: encoding byte, language, description and text.
inline Bytes CommentBody(Text form, std::string_view description, std::string_view utf8) {
    Bytes body{EncodingByte(form), 'e', 'n', 'g'};
    const Bytes d = Encoded(form, description, true), t = Encoded(form, utf8);
    body.insert(body.end(), d.begin(), d.end());
    body.insert(body.end(), t.begin(), t.end());
    return body;
}

// Unsynchronisation as a writer applies it: a zero byte after every 0xFF that is followed by a
// byte of 0xE0 or more, by a zero byte, or by nothing.
inline Bytes Unsynchronised(const Bytes& bytes) {
    Bytes out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0))
            out.push_back(0);
    }
    return out;
}

struct Frame {
    Frame(std::string id, Bytes body, uint8_t format = 0)
        : Id(std::move(id)), Body(std::move(body)), Format(format) {}
    std::string Id; // three characters for 2.2, four for 2.3 and 2.4
    Bytes Body;
    uint8_t Format = 0;     // the second flag byte (2.3, 2.4); 2.4's unsynchronisation bit is applied
    bool PlainSize = false; // 2.4: the size as a plain number, as some writers store it
    int64_t SizeDelta = 0;  // added to the stored size, to make it lie
};

inline void PutSynchsafe(Bytes& out, uint32_t n) {
    for (int shift : {21, 14, 7, 0})
        out.push_back(uint8_t(n >> shift & 0x7F));
}

inline void PutBigEndian(Bytes& out, uint32_t n, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(n >> (8 * i)));
}

// `unsynchronise`: 2.4's tag flag, which applies to every frame.
inline Bytes FrameBytes(int version, const Frame& f, bool unsynchronise = false) {
    Bytes body = f.Body;
    if (version == 4 && ((f.Format & 0x02) != 0 || unsynchronise))
        body = Unsynchronised(body);
    const uint32_t size = uint32_t(int64_t(body.size()) + f.SizeDelta);
    Bytes out(f.Id.begin(), f.Id.end());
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
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct Tag {
    Tag(int version, std::vector<Frame> frames, Bytes extended = {}, size_t padding = 0)
        : Version(version), Frames(std::move(frames)), Extended(std::move(extended)), Padding(padding) {}
    int Version = 3;
    std::vector<Frame> Frames;
    Bytes Extended; // the extended header as stored; sets the flag when given
    size_t Padding = 0;
    bool Unsynchronise = false; // the tag's flag: 2.2 and 2.3 apply it to everything after the header,
                                // 2.4 to every frame
};

inline Bytes TagBytes(const Tag& t) {
    Bytes body = t.Extended;
    for (const Frame& f : t.Frames) {
        const Bytes frame = FrameBytes(t.Version, f, t.Unsynchronise);
        body.insert(body.end(), frame.begin(), frame.end());
    }
    body.resize(body.size() + t.Padding, 0);
    if (t.Unsynchronise && t.Version < 4)
        body = Unsynchronised(body);
    const uint8_t flags = uint8_t((t.Unsynchronise ? 0x80 : 0) | (t.Extended.empty() ? 0 : 0x40));
    Bytes out{'I', 'D', '3', uint8_t(t.Version), 0, flags};
    PutSynchsafe(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The frame ids of the six texts in a version.
struct Ids {
    const char *Title, *Artist, *Album, *Year, *Comment, *Genre;
};
inline Ids IdsOf(int version) {
    if (version == 2)
        return {"TT2", "TP1", "TAL", "TYE", "COM", "TCO"};
    return {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON"};
}

// A tag of `version` holding only a title as Latin-1.
inline Bytes TitleTag(int version, std::string_view title) {
    return TagBytes({version, {{IdsOf(version).Title, TextBody(Text::Latin1, title)}}});
}

} // namespace id3v2fixture
