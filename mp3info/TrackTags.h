// A track's tag texts whole, beside the fixed fields of TTrackInfo: no length limit, ID3v2's texts where
// the file has them (ID3v1's where it has only those, or where the ID3v2 tag lacks a field), and
// whether a cover picture is there.
#pragma once

#include "mp3info/Id3v2.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class TagField { Title, Artist, Album, AlbumArtist, Year, Track, Disc, Genre, Comment };
constexpr size_t TagFieldCount = 9;

// Each field's name where texts are named for scripts (the command line's keys and options).
inline constexpr std::array<std::string_view, TagFieldCount> TagFieldKeys{
    "title", "artist", "album", "albumartist", "year", "track", "disc", "genre", "comment"};

struct TrackTags {
    // UTF-8, as the user reads them: the genre by its name, several values joined with "; ".
    std::array<std::string, TagFieldCount> Texts;
    Id3v2Picture Picture; // the front cover: type 3, else the first picture
    int Id3v2Version = 0; // 2, 3 or 4; 0 without an ID3v2 tag
    bool HasId3v1 = false;

    std::string& operator[](TagField field) { return Texts[size_t(field)]; }
    const std::string& operator[](TagField field) const { return Texts[size_t(field)]; }
    bool operator==(const TrackTags&) const = default;
};
