// MP3 files made on the spot: MPEG audio frames, ID3v1 tags, ID3v2 tags (2.2, 2.3 and 2.4, with text and
// comment frames in each text encoding, frame flags, extended headers and unsynchronisation), and files
// of them.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The parts one after the other.
Bytes Join(std::initializer_list<Bytes> parts);

// ---- MPEG audio ----

// One kind of MPEG audio frame: its four header bytes and its length in bytes, worked out by hand.
struct FrameKind {
    Bytes Header;
    size_t Length;
};

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo, no CRC, no padding: 144 * 128000 / 44100 bytes. A frame
// of its header and zeros (zeroed side information and main data) decodes to 1152 samples of silence.
inline const FrameKind Mpeg1At128{{0xFF, 0xFB, 0x90, 0x00}, 417};
inline constexpr int SamplesPerFrame = 1152;
inline constexpr int SampleRate = 44100;

// `count` frames of `kind`, each its header and zeros.
Bytes Frames(const FrameKind& kind, int count);

// How many 128 kbit/s frames play for about `seconds`, at least two (a decoder confirms a header by the
// next one), and how long that many play.
int FramesFor(double seconds);
double SecondsOf(int frames);

// ---- ID3v1 ----

// Every field has a default, so a test names only those it needs: Id3v1{.Song = "One", .Genre = 17}.
struct Id3v1 {
    std::string Song{}, Artist{}, Album{}, Year{}, Comment{};
    uint8_t Genre = 0;
};

// The 128 bytes of the tag: each text cut to its field, zeros after it; `magic` in place of "TAG".
Bytes Id3v1Bytes(const Id3v1& tag, const char* magic = "TAG");

// Track `i` of a big made-up library, as the benchmarks write it: `frames` frames at 128 kbit/s, and
// three in four with an ID3v1 tag ("Song number i", one of 97 artists, 13 albums, 30 years, 44 genres);
// its file name "Artist a - Track i.mp3".
Bytes LibraryTrack(int i, int frames);
std::string LibraryTrackName(int i);

// ---- ID3v2 ----

// How a text is stored: encoding byte 0 (Latin-1), 1 (UTF-16 with a byte order mark, either order),
// 2 (UTF-16 big-endian, no mark) or 3 (UTF-8).
enum class Id3v2Encoding { Latin1, Utf16LeBom, Utf16BeBom, Utf16Be, Utf8 };

// The body of a text frame (T***): encoding byte and the UTF-8 text in that encoding (Latin-1 gets only
// what it holds).
Bytes TextBody(Id3v2Encoding form, std::string_view utf8);
// The body of a comment frame: encoding byte, language, description and text.
Bytes CommentBody(Id3v2Encoding form, std::string_view description, std::string_view utf8);
// Unsynchronisation as a writer applies it: a zero byte after every 0xFF that is followed by a byte of
// 0xE0 or more, by a zero byte, or by nothing.
Bytes Unsynchronised(const Bytes& bytes);

struct Id3v2Frame {
    Id3v2Frame(std::string id, Bytes body, uint8_t format = 0)
        : Id(std::move(id)), Body(std::move(body)), Format(format) {}
    std::string Id; // three characters for 2.2, four for 2.3 and 2.4
    Bytes Body;
    uint8_t Format = 0;     // the second flag byte (2.3, 2.4); 2.4's unsynchronisation bit is applied
    bool PlainSize = false; // 2.4: the size as a plain number, as some writers store it
    int64_t SizeDelta = 0;  // added to the stored size, to make it lie
};

struct Id3v2Tag {
    Id3v2Tag(int version, std::vector<Id3v2Frame> frames, Bytes extended = {}, size_t padding = 0)
        : Version(version), Frames(std::move(frames)), Extended(std::move(extended)), Padding(padding) {}
    int Version = 3;
    std::vector<Id3v2Frame> Frames;
    Bytes Extended; // the extended header as stored; sets the flag when given
    size_t Padding = 0;
    bool Unsynchronise = false; // the tag's flag: 2.2 and 2.3 apply it to everything after the header,
                                // 2.4 to every frame
};

// One frame as stored in a tag of `version`; `unsynchronise` is 2.4's tag flag, which applies to every frame.
Bytes Id3v2FrameBytes(int version, const Id3v2Frame& frame, bool unsynchronise = false);
Bytes Id3v2Bytes(const Id3v2Tag& tag);

// The frame ids of the six texts in a version.
struct Id3v2Ids {
    const char *Title, *Artist, *Album, *Year, *Comment, *Genre;
};
Id3v2Ids Id3v2IdsOf(int version);

// A tag of `version` holding only a title as Latin-1.
Bytes Id3v2TitleTag(int version, std::string_view title);

// An ID3v2.3 tag of `body` bytes (and a footer when asked) filled with valid 128 kbit/s frame headers, so
// a reader that does not skip it finds false ones.
Bytes Id3v2Filler(uint32_t body, bool footer = false);

// ---- Files ----

// `size` bytes: `prefix`, then `header`, zeros, and `tail` at the end.
Bytes FileBytes(size_t size, const Bytes& prefix, const Bytes& header, const Bytes& tail = {});

// A file: the ID3v2 tag (or none), `audio` bytes of 128 kbit/s audio (a frame header and zeros) and the
// ID3v1 tag (or none).
Bytes Mp3Bytes(const Bytes& id3v2, size_t audio, const Bytes& id3v1 = {});

// A file of exactly `size` bytes: a 128 kbit/s frame header at the start unless `header` is false, zeros
// (a hole, so a long file costs nothing), and the ID3v1 tag in the last 128 bytes when one is given.
// Returns `path`; throws when it cannot be written.
std::string WriteSizedMp3(const std::string& path, int64_t size,
                          const std::optional<Id3v1>& tag = std::nullopt, bool header = true);

// A silent file the player can play: `frames` 128 kbit/s frames, then the ID3v1 tag when one is given.
// Returns `path`; throws when it cannot be written.
std::string WriteSilentMp3(const std::string& path, int frames,
                           const std::optional<Id3v1>& tag = std::nullopt);
