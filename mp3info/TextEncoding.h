// The one rule for the bytes of tag texts and file names: bytes that form valid UTF-8 are UTF-8,
// anything else is Windows-1252 (Latin-1 with the printable 0x80..0x9F of old Windows taggers).
// Every text the program shows is UTF-8; tags are written back in the narrowest form that holds them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// The bytes as UTF-8 for showing. Already valid UTF-8 comes back unchanged, so calling it twice is
// harmless; every other byte string is read as Windows-1252 (the five bytes it leaves undefined keep
// their Latin-1 code points), so no byte is ever lost or replaced.
std::string ShownText(std::string_view bytes);

// The bytes to store for a UTF-8 text in a tag field of `room` bytes: Windows-1252 when each of the
// first `room` characters has a byte there, else UTF-8 cut at a character boundary.
// Either way the bytes read back through ShownText as the (cut) text. NUL characters are dropped.
std::string TagFieldBytes(std::string_view utf8, size_t room);

// The bytes to store for an edited field: the field's former bytes when the text shown for them was
// not changed, so opening a tag and confirming it rewrites the same bytes; else TagFieldBytes.
std::string EditedFieldBytes(std::string_view edited, std::string_view former, size_t room);
