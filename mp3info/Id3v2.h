// The texts and the cover of an ID3v2 tag at the start of a file (versions 2.2, 2.3 and 2.4). Reads
// bytes in memory, or through a fetch that gives the tag's bytes on demand; the file I/O is the
// callers' (ReadShownTrackInfo, ReadTagPicture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The most of one frame that is read for its text, and of a tag that is read at once (a whole tag
// stored unsynchronised, whose frames cannot be found without undoing it first).
constexpr size_t Id3v2ReadCap = size_t(1) << 20;

// A picture frame (APIC, 2.2's PIC): its kind, image type and how many bytes the image has.
struct Id3v2Picture {
    bool Present = false;
    uint8_t Type = 0;   // 3 is the front cover
    std::string Mime;   // "image/jpeg"; 2.2's "JPG" and "PNG" as their MIME types
    uint64_t Bytes = 0; // the image's bytes, the frame's own fields left out
    bool operator==(const Id3v2Picture&) const = default;
};

struct Id3v2Texts {
    // UTF-8; empty when the tag has no such frame. Year is TYER or TDRC as stored ("2004-05-01").
    // A 2.4 frame's several values are joined with "; ".
    std::string Title, Artist, Album, Year, Comment, Genre;
    std::string AlbumArtist, Track, Disc; // TPE2, TRCK ("n" or "n/m"), TPOS
    // The front cover (the first picture of type 3, else the first picture).
    Id3v2Picture Picture;
    int Version = 0; // 2, 3 or 4; 0 when there is no readable tag
    // False when the bytes given ended inside the tag before every text was found: the whole tag
    // may hold more.
    bool Complete = true;
};

// Gives up to `n` bytes of the tag from its byte `at` (fewer where the bytes it can give end). The
// span stays valid until the next call.
using Id3v2Fetch = std::function<std::span<const uint8_t>(size_t at, size_t n)>;

enum class Id3v2Want {
    Texts,   // the six texts of TTrackInfo: the walk ends once they are found
    All,     // every text and the cover's description: the walk goes to the tag's end
    Picture, // as All, and the cover's bytes into `pictureBytes`
};

// Reads the tag at the start of `bytes`, which may hold only its first part. A reader of untrusted
// bytes: nothing outside `bytes` or past the tag's declared size is read, and no size field decides
// an allocation (only the bytes given do).
Id3v2Texts ReadId3v2Texts(std::span<const uint8_t> bytes, Id3v2Want want = Id3v2Want::Texts);

// The same through `fetch`: a frame that is not wanted (a picture's image, private data) is stepped
// over without being fetched.
Id3v2Texts ReadId3v2Texts(const Id3v2Fetch& fetch, Id3v2Want want, std::string* pictureBytes = nullptr);

// One frame as the tag stores it: its id, two flag bytes (2.3, 2.4; zero for 2.2) and its data, still
// under the frame's own flags (a 2.2 or 2.3 tag's unsynchronisation of the whole tag undone).
struct Id3v2StoredFrame {
    std::string Id;
    uint8_t Status = 0, Format = 0;
    std::span<const uint8_t> Body;
};

// Every frame of a whole tag held in `tag`, up to its padding (or to bytes that are no frame).
// False when `tag` holds no readable tag. The bodies point into `tag`, or into `undone` for a tag
// unsynchronised as a whole.
struct Id3v2StoredTag {
    int Version = 0;
    uint8_t Flags = 0;
    std::vector<Id3v2StoredFrame> Frames;
};
bool ReadId3v2Frames(std::span<const uint8_t> tag, Id3v2StoredTag& stored, std::vector<uint8_t>& undone);

// A frame's data with its own flags undone (2.3's group id; 2.4's unsynchronisation, group id and
// data length); false for one that is compressed or encrypted, or too short for its flags.
bool Id3v2FrameData(int version, bool tagUnsynchronised, const Id3v2StoredFrame& frame,
                    std::vector<uint8_t>& data);

// The genre number 0..43 that a TCON text names, or -1: "(17)", "17", "Rock" (any case), "(17)Rock".
// A number in brackets wins over the name after it when it is one of the 44.
int Id3v2GenreIndex(std::string_view tcon);

// A TCON text as the user reads it: each of the 44 genres by its name ("(17)" is "Rock"), anything
// else as stored, without the number in brackets that a name follows. Several values, joined with
// "; ", are named one by one.
std::string Id3v2GenreName(std::string_view tcon);
