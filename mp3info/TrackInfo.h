// What Tunaria knows about one MP3 file: its ID3v1 tag, bitrate, playing time and size.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// A plain record: no constructor, so callers start from `TTrackInfo info{}` or reuse one.
struct TTrackInfo {
    char SongName[31];
    char Artist[31];
    char Album[31];
    char Year[5];
    char Comments[31];
    char GenreName[23];
    int32_t GenreIndex; // the tag's genre byte, sign-extended (255 reads as -1)
    int32_t Bitrate;    // kbit/s; 0 when no valid frame header was found
    int32_t Seconds;
    int32_t FileSize;
    char TimeText[28]; // "%d:%02d" of Seconds
};

enum TTrackInfoResult : int {
    tiTagFound = 1,   // file read and it carries an ID3v1 tag
    tiNoTag = 2,      // file read, no tag: the tag fields are left as they were
    tiCannotOpen = 3, // nothing in the record changed
};

constexpr int GenreCount = 44;

// Genres 0..43 of the ID3v1 list, each in a 128-byte slot. Entry 14 is "R&&B" because
// the names are shown as label captions, where "&&" shows a single ampersand.
extern const char GenreNames[GenreCount][128];

// A record field's text up to its NUL, never past the field even when the NUL is missing.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// A genre name as the user reads it: the table's doubled ampersand ("R&&B") shows once.
std::string GenreText(const char* genreName);

// Fills `info` from the file at `path`. Never throws and never shows anything.
int ReadTrackInfo(TTrackInfo& info, const char* path);

// ReadTrackInfo for wherever a file is shown: a file without an ID3v1 tag whose leading ID3v2 tag
// holds a title, artist, album, year, comment or one of the 44 genres gets those in the six tag
// fields (cut to their room in the tag text encoding; GenreIndex -1 and no name for any other genre)
// and counts as tagged. An ID3v1 tag wins. Costs one read more only for a tag beyond the first block.
int ReadShownTrackInfo(TTrackInfo& info, const char* path);

// The title a track is shown by everywhere it plays: its tag's song name, else its file name.
std::string NowPlayingTitle(const std::string& path, const TTrackInfo& info, int tagResult);
