#include "mp3info/TextEncoding.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined keep their Latin-1 (C1) code points.
constexpr std::array<char32_t, 32> Cp1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
size_t SequenceLength(std::string_view s, size_t at) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (at + length > s.size() || b(at + 1) < low || b(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (b(at + i) < 0x80 || b(at + i) > 0xBF)
            return 0;
    return length;
}

char32_t DecodeAt(std::string_view s, size_t at, size_t length) {
    const auto b = [&](size_t i) { return char32_t(static_cast<unsigned char>(s[at + i])); };
    switch (length) {
    case 1:
        return b(0);
    case 2:
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

std::optional<unsigned char> Cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string ShownText(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b <= 0x9F ? Cp1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

std::string TagFieldBytes(std::string_view utf8, size_t room) {
    const std::string valid = ShownText(utf8); // stray bytes from a caller read as everywhere else
    std::string narrow, wide;
    bool narrowFits = true, wideFull = false;
    for (size_t at = 0; at < valid.size();) {
        const size_t length = SequenceLength(valid, at);
        const char32_t c = DecodeAt(valid, at, length);
        at += length;
        if (c == 0)
            continue;
        if (!wideFull && wide.size() + length <= room)
            wide.append(valid, at - length, length);
        else
            wideFull = true; // never a later, shorter character after one that did not fit
        if (narrowFits && narrow.size() < room) {
            if (const std::optional<unsigned char> byte = Cp1252Byte(c))
                narrow += char(*byte);
            else
                narrowFits = false;
        }
    }
    // Narrow bytes that happen to form UTF-8 ("\xC3\xA9" for "Ã©") would read back as another text.
    if (narrowFits && (IsAscii(narrow) || !IsValidUtf8(narrow)))
        return narrow;
    return wide;
}

std::string EditedFieldBytes(std::string_view edited, std::string_view former, size_t room) {
    if (former.size() <= room && ShownText(former) == edited)
        return std::string(former);
    return TagFieldBytes(edited, room);
}
