// How the mp3info tests look at a record: one whose every field holds a marker, and its tag fields
// compared at once.
#pragma once

#include "mp3info/TrackInfo.h"

#include <cstring>
#include <ostream>
#include <string>

// A record whose every field holds a marker, to see what a reader writes and what it leaves.
inline TTrackInfo MarkedTrackInfo() {
    TTrackInfo info;
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.SongName, "old song");
    std::strcpy(info.Artist, "old artist");
    std::strcpy(info.Album, "old album");
    std::strcpy(info.Year, "1900");
    std::strcpy(info.Comments, "old comment");
    std::strcpy(info.GenreName, "old genre");
    info.GenreIndex = 99;
    info.Bitrate = 64;
    info.Seconds = 7;
    info.FileSize = 7;
    std::strcpy(info.TimeText, "9:99");
    return info;
}

// The tag's five texts and its genre index, as a record holds them.
struct TagFields {
    std::string Song, Artist, Album, Year, Comment;
    int Genre = 0;
    bool operator==(const TagFields&) const = default;
};

inline TagFields FieldsOf(const TTrackInfo& info) {
    return {info.SongName, info.Artist, info.Album, info.Year, info.Comments, info.GenreIndex};
}

inline void PrintTo(const TagFields& f, std::ostream* os) {
    *os << '"' << f.Song << "\" \"" << f.Artist << "\" \"" << f.Album << "\" \"" << f.Year << "\" \""
        << f.Comment << "\" genre " << f.Genre;
}
