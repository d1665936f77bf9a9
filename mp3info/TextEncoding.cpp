#include "mp3info/TextEncoding.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <optional>

namespace {

std::atomic<TagCodepage> Current{TagCodepage::Western};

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

// One converter each way per codepage and thread: a converter keeps state while it works, so
// threads never share one.
class Converters {
public:
    Converters() { handles_.fill(Closed()); }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;
    ~Converters() {
        for (iconv_t handle : handles_)
            if (handle != Closed())
                iconv_close(handle);
    }
    // From the codepage to UTF-8 (`toUtf8`) or back; Closed() when the system has no such converter.
    iconv_t Get(TagCodepage codepage, bool toUtf8) {
        iconv_t& handle = handles_[size_t(codepage) * 2 + (toUtf8 ? 1 : 0)];
        if (handle == Closed()) {
            const char* name = NameOf(codepage).Stored;
            handle = toUtf8 ? iconv_open("UTF-8", name) : iconv_open(name, "UTF-8");
        } else {
            iconv(handle, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        }
        return handle;
    }
    static iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }

private:
    std::array<iconv_t, TagCodepageNames.size() * 2> handles_;
};

iconv_t Converter(TagCodepage codepage, bool toUtf8) {
    thread_local Converters converters;
    return converters.Get(codepage, toUtf8);
}

// Converts as much of `in` as the converter takes, appending to `out`; false when it stopped at a
// sequence it cannot convert (or one cut short), with `in` left at that sequence.
bool Convert(iconv_t handle, std::string_view& in, std::string& out) {
    char buffer[256];
    for (;;) {
        char* from = const_cast<char*>(in.data());
        size_t fromLeft = in.size();
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        const size_t done = iconv(handle, in.empty() ? nullptr : &from, &fromLeft, &to, &toLeft);
        const int error = errno;
        out.append(buffer, size_t(to - buffer));
        in.remove_prefix(in.size() - fromLeft);
        if (done != size_t(-1)) {
            if (in.empty()) {
                // A converter may hold back the last character (one that could still combine).
                to = buffer;
                toLeft = sizeof buffer;
                iconv(handle, nullptr, nullptr, &to, &toLeft);
                out.append(buffer, size_t(to - buffer));
                return true;
            }
            continue;
        }
        if (error != E2BIG)
            return false;
    }
}

// The bytes of one character (its UTF-8 form) in the codepage, or nothing when it has none there.
std::optional<std::string> CodepageBytes(TagCodepage codepage, char32_t c, std::string_view utf8) {
    if (codepage == TagCodepage::Western) {
        if (const std::optional<unsigned char> byte = Cp1252Byte(c))
            return std::string(1, char(*byte));
        return std::nullopt;
    }
    if (c < 0x80)
        return std::string(utf8); // ASCII is read as ASCII whatever the codepage
    const iconv_t handle = Converter(codepage, false);
    std::string out;
    if (handle == Converters::Closed() || !Convert(handle, utf8, out) || out.empty())
        return std::nullopt;
    return out;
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

std::optional<TagCodepage> TagCodepageOf(std::string_view stored) {
    for (const TagCodepageName& name : TagCodepageNames) {
        const std::string_view known = name.Stored;
        if (known.size() != stored.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < known.size() && same; ++i)
            same =
                known[i] == (stored[i] >= 'a' && stored[i] <= 'z' ? char(stored[i] - 'a' + 'A') : stored[i]);
        if (same)
            return name.Codepage;
    }
    return std::nullopt;
}

const TagCodepageName& NameOf(TagCodepage codepage) {
    return TagCodepageNames[size_t(codepage)];
}

void SetTagCodepage(TagCodepage codepage) {
    Current.store(codepage, std::memory_order_relaxed);
}

TagCodepage CurrentTagCodepage() {
    return Current.load(std::memory_order_relaxed);
}

std::string ShownText(std::string_view bytes) {
    return ShownText(bytes, CurrentTagCodepage());
}

std::string ShownText(std::string_view bytes, TagCodepage codepage) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    const iconv_t handle =
        codepage == TagCodepage::Western ? Converters::Closed() : Converter(codepage, true);
    if (handle == Converters::Closed()) {
        for (char c : bytes) {
            const unsigned char b = static_cast<unsigned char>(c);
            AppendUtf8(out, b >= 0x80 && b <= 0x9F ? Cp1252High[b - 0x80] : char32_t(b));
        }
        return out;
    }
    while (!Convert(handle, bytes, out)) {
        // A byte that starts no character of the codepage keeps its Latin-1 code point.
        AppendUtf8(out, char32_t(static_cast<unsigned char>(bytes[0])));
        bytes.remove_prefix(1);
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string TagFieldBytes(std::string_view utf8, size_t room) {
    return TagFieldBytes(utf8, room, CurrentTagCodepage());
}

std::string TagFieldBytes(std::string_view utf8, size_t room, TagCodepage codepage) {
    const std::string valid = ShownText(utf8, codepage); // stray bytes from a caller read as everywhere else
    std::string narrow, wide, narrowText;
    bool narrowFits = true, narrowFull = false, wideFull = false;
    for (size_t at = 0; at < valid.size();) {
        const size_t length = SequenceLength(valid, at);
        const char32_t c = DecodeAt(valid, at, length);
        const std::string_view character(valid.data() + at, length);
        at += length;
        if (c == 0)
            continue;
        if (!wideFull && wide.size() + length <= room)
            wide.append(character);
        else
            wideFull = true; // never a later, shorter character after one that did not fit
        if (narrowFits && !narrowFull) {
            const std::optional<std::string> bytes = CodepageBytes(codepage, c, character);
            if (!bytes)
                narrowFits = false;
            else if (narrow.size() + bytes->size() > room)
                narrowFull = true;
            else
                narrow += *bytes, narrowText += character;
        }
    }
    // Narrow bytes that happen to form UTF-8 ("\xC3\xA9" for "Ã©") would read back as another text,
    // as would a codepage that reads its own bytes back as other characters.
    if (narrowFits &&
        (IsAscii(narrow) || (!IsValidUtf8(narrow) && (codepage == TagCodepage::Western ||
                                                      ShownText(narrow, codepage) == narrowText))))
        return narrow;
    return wide;
}

std::string EditedFieldBytes(std::string_view edited, std::string_view former, size_t room) {
    if (former.size() <= room && ShownText(former) == edited)
        return std::string(former);
    return TagFieldBytes(edited, room);
}

TagFieldCut CutTagField(std::string_view edited, std::string_view former, size_t room) {
    TagFieldCut cut;
    cut.Kept = ShownText(EditedFieldBytes(edited, former, room));
    std::string typed = ShownText(edited);
    std::erase(typed, '\0'); // never stored, so never cut
    cut.Cut = cut.Kept.size() < typed.size();
    return cut;
}

std::string FileProblemText(std::string_view what, std::string_view path, int error) {
    char reason[256] = "";
    // The GNU strerror_r: its text may be in the buffer or a static one.
    const char* text = strerror_r(error, reason, sizeof reason);
    return std::string(what) + ShownText(path) + " (" + ShownText(text) + ")";
}
