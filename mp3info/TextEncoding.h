// The one rule for the bytes of tag texts and file names: bytes that form valid UTF-8 are UTF-8,
// anything else is in the chosen codepage: Windows-1252 unless the user chose another (Latin-1 with
// the printable 0x80..0x9F of old Windows taggers). Every text the program shows is UTF-8; tags are
// written back in the narrowest form that holds them.
#pragma once

#include "base/Localized.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The codepages old taggers wrote in. The other than Western are read and written through the C
// library's converter (iconv), under the names of the Windows codepages those taggers used.
enum class TagCodepage {
    Western,            // Windows-1252
    CentralEuropean,    // Windows-1250
    Cyrillic,           // Windows-1251
    Greek,              // Windows-1253
    Turkish,            // Windows-1254
    Hebrew,             // Windows-1255
    Arabic,             // Windows-1256
    Baltic,             // Windows-1257
    Japanese,           // Shift_JIS (Windows' CP932)
    SimplifiedChinese,  // GBK
    TraditionalChinese, // Big5 (Windows' CP950)
    Korean,             // EUC-KR (Windows' CP949, which holds it)
};

struct TagCodepageName {
    TagCodepage Codepage;
    const char* Caption; // for a list of choices, shown in the chosen language
    const char* Stored;  // the value a setting keeps; also the converter's name
};
inline constexpr std::array<TagCodepageName, 12> TagCodepageNames{{
    {TagCodepage::Western, TUNARIA_TR("Codepages", "Western (Windows-1252)"), "WINDOWS-1252"},
    {TagCodepage::CentralEuropean, TUNARIA_TR("Codepages", "Central European (Windows-1250)"),
     "WINDOWS-1250"},
    {TagCodepage::Cyrillic, TUNARIA_TR("Codepages", "Cyrillic (Windows-1251)"), "WINDOWS-1251"},
    {TagCodepage::Greek, TUNARIA_TR("Codepages", "Greek (Windows-1253)"), "WINDOWS-1253"},
    {TagCodepage::Turkish, TUNARIA_TR("Codepages", "Turkish (Windows-1254)"), "WINDOWS-1254"},
    {TagCodepage::Hebrew, TUNARIA_TR("Codepages", "Hebrew (Windows-1255)"), "WINDOWS-1255"},
    {TagCodepage::Arabic, TUNARIA_TR("Codepages", "Arabic (Windows-1256)"), "WINDOWS-1256"},
    {TagCodepage::Baltic, TUNARIA_TR("Codepages", "Baltic (Windows-1257)"), "WINDOWS-1257"},
    {TagCodepage::Japanese, TUNARIA_TR("Codepages", "Japanese (Shift_JIS)"), "CP932"},
    {TagCodepage::SimplifiedChinese, TUNARIA_TR("Codepages", "Simplified Chinese (GBK)"), "GBK"},
    {TagCodepage::TraditionalChinese, TUNARIA_TR("Codepages", "Traditional Chinese (Big5)"), "CP950"},
    {TagCodepage::Korean, TUNARIA_TR("Codepages", "Korean (EUC-KR)"), "CP949"},
}};

// The codepage a stored value names (letter case aside); nullopt for anything else.
std::optional<TagCodepage> TagCodepageOf(std::string_view stored);
const TagCodepageName& NameOf(TagCodepage codepage);

// The codepage every thread reads and writes non-UTF-8 tag bytes in; Western until set. The
// application sets it from its setting; a test sets it and puts Western back.
void SetTagCodepage(TagCodepage codepage);
TagCodepage CurrentTagCodepage();

bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// The bytes as UTF-8 for showing. Already valid UTF-8 comes back unchanged, so calling it twice is
// harmless; every other byte string is read in the current codepage, where a byte that starts no
// character there keeps its Latin-1 code point (as the five bytes Windows-1252 leaves undefined do),
// so no byte is ever lost or replaced.
std::string ShownText(std::string_view bytes);
std::string ShownText(std::string_view bytes, TagCodepage codepage);

// The bytes to store for a UTF-8 text in a tag field of `room` bytes: the current codepage's when
// every character that fits in the room has bytes there, else UTF-8; either way cut at a character
// boundary. The bytes read back through ShownText as the (cut) text. NUL characters are dropped.
std::string TagFieldBytes(std::string_view utf8, size_t room);
std::string TagFieldBytes(std::string_view utf8, size_t room, TagCodepage codepage);

// The bytes to store for an edited field: the field's former bytes when the text shown for them was
// not changed, so opening a tag and confirming it rewrites the same bytes; else TagFieldBytes.
std::string EditedFieldBytes(std::string_view edited, std::string_view former, size_t room);

// What a field of `room` bytes keeps of an edited text, as EditedFieldBytes stores it: Kept is the
// start of the text (UTF-8) that reads back from the stored bytes, Cut tells whether more was typed.
// The cut never falls inside a character, in either encoding.
struct TagFieldCut {
    std::string Kept;
    bool Cut = false;
};
TagFieldCut CutTagField(std::string_view edited, std::string_view former, size_t room);

// A message about a file that could not be written (or read): `what`, the file's name as ShownText
// shows it, and the system's reason for `error` in brackets, as in
// "Cannot create file /music/list.m3u (Permission denied)". Every box and command line that tells of a
// failed write says it this way.
std::string FileProblemText(std::string_view what, std::string_view path, int error);
