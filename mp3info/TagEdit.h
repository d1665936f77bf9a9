// Writing a track's texts and cover into its ID3v2 tag, losslessly: every frame not edited goes back
// byte for byte, the audio, an APEv2 tag and an ID3v1 tag at the end stay. The tag editor and the
// command line both write through WriteTrackTags.
#pragma once

#include "mp3info/TrackTags.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct TagEdit {
    // Per field: nullopt leaves it as it is, an empty text removes it, any other text replaces it.
    std::array<std::optional<std::string>, TagFieldCount> Texts;
    enum class PictureChange { Keep, Set, Remove };
    PictureChange Picture = PictureChange::Keep;
    std::string PictureMime, PictureBytes; // for Set: the front cover's image

    std::optional<std::string>& operator[](TagField field) { return Texts[size_t(field)]; }
    const std::optional<std::string>& operator[](TagField field) const { return Texts[size_t(field)]; }
    bool Empty() const;
};

struct TagWriteOptions {
    bool NewTagsAsId3v23 = false; // a file without an ID3v2 tag gets 2.3 instead of 2.4
    bool AlsoId3v1 = false;       // a file without an ID3v1 tag gets one too
    // Flushes each file to the disk before returning. A caller writing many files may leave it off and
    // flush them together (a new file put in the old one's place is always flushed first).
    bool Flush = true;
};

struct TagWriteResult {
    int Error = 0;       // errno of what failed, or EINVAL for a file that is no MP3 or has a broken tag
    std::string Message; // for the user: which file and why
    bool InPlace = false;
    bool CouldNotOpen = false; // the file could not be opened for writing at all
    bool Ok() const { return Error == 0; }
};

// Writes `edit` into the file at `path` (a symbolic link's target). In place when the edited tag fits in
// the tag and its padding; else a new file with the grown tag and fresh padding replaces the old one
// atomically (same folder, flushed, renamed; owner and mode kept). A failure leaves the old file whole.
TagWriteResult WriteTrackTags(const std::string& path, const TagEdit& edit,
                              const TagWriteOptions& options = {});

// The in-memory steps, for tests and the fuzzer.
// The frames (no header, no padding) of the tag `old` (a whole ID3v2 tag, or empty) with `edit` applied,
// and the version they are for: the old tag's (2.2 becomes 2.4), else 4 or, if asked, 3.
struct EditedFrames {
    int Version = 4;
    std::string Frames;
};
EditedFrames EditId3v2Frames(std::span<const uint8_t> old, const TagEdit& edit, bool newAsId3v23);
// The edit with its texts as they are stored: bytes that are no UTF-8 read as everywhere else, no NULs.
TagEdit ShownEdit(const TagEdit& edit);
// A whole tag: header, `frames`, `padding` zero bytes.
std::string Id3v2TagBytes(int version, std::string_view frames, size_t padding);
// The 128 bytes of an ID3v1 tag for the shown texts `texts` (after the edit); `old` is the former tag,
// whose bytes stay where its texts do not change (nullptr: none).
std::array<uint8_t, 128> Id3v1TagBytes(const TrackTags& texts, const uint8_t* old, const TagEdit& edit);
// The image type of an image file's bytes ("image/jpeg", "image/png", "image/gif", "image/webp",
// "image/bmp"), or "" for none of them.
std::string ImageMime(std::string_view bytes);
