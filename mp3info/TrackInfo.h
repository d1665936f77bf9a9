// What Tunaria knows about one MP3 file: its ID3v1 tag, bitrate, playing time and size.
#pragma once

#include "mp3info/TrackTags.h"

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

// ReadTrackInfo for wherever a file is shown: the texts of a leading ID3v2 tag win over those of an
// ID3v1 tag, which fill only the fields the ID3v2 tag lacks. A file whose ID3v2 tag holds a title,
// artist, album, year, comment or one of the 44 genres gets those in the six tag fields (cut to their
// room in the tag text encoding; GenreIndex -1 and no name for any other genre) and counts as tagged;
// a file with an ID3v1 tag alone reads as ReadTrackInfo reads it. `tags`, when given, receives the
// texts whole and the cover's description. Costs one read more only for a tag beyond the first block,
// and never reads a picture's bytes.
int ReadShownTrackInfo(TTrackInfo& info, const char* path, TrackTags* tags = nullptr);

// The bytes of the file's cover (as TrackTags::Picture chooses it) and its MIME type; false when
// there is none or it cannot be read.
bool ReadTagPicture(const char* path, std::string& mime, std::string& bytes);

// The title a track is shown by everywhere it plays: its tag's song name, else its file name.
std::string NowPlayingTitle(const std::string& path, const TTrackInfo& info, int tagResult);
// The same with the title whole, where the read gave the whole texts.
std::string NowPlayingTitle(const std::string& path, const TrackTags& tags, int tagResult);
