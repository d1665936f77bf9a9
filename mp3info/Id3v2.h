// The texts of an ID3v2 tag at the start of a file (versions 2.2, 2.3 and 2.4), shown for files
// that carry no ID3v1 tag. Reads bytes in memory only; the file I/O is ReadShownTrackInfo's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The most of a tag that is ever read. Texts come first in the tags people have; a frame that
// starts or ends beyond the first MiB (behind a large picture) is not looked at.
constexpr size_t Id3v2ReadCap = size_t(1) << 20;

struct Id3v2Texts {
    // UTF-8; empty when the tag has no such frame. Year is TYER or TDRC as stored ("2004-05-01").
    std::string Title, Artist, Album, Year, Comment, Genre;
    // False when the bytes given ended inside the tag before every text was found: the whole tag
    // may hold more.
    bool Complete = true;
};

// Reads the tag at the start of `bytes`, which may hold only its first part. A reader of untrusted
// bytes: nothing outside `bytes` or past the tag's declared size is read, and no size field decides
// an allocation (only the bytes given do).
Id3v2Texts ReadId3v2Texts(std::span<const uint8_t> bytes);

// The genre number 0..43 that a TCON text names, or -1: "(17)", "17", "Rock" (any case), "(17)Rock".
// A number in brackets wins over the name after it when it is one of the 44.
int Id3v2GenreIndex(std::string_view tcon);
