// What the tag editor shows for the files it edits and the edit its OK writes, without any window:
// the texts the files share, "(several values)" where they differ, and an edit that leaves alone every
// field whose box still shows what it was shown.
#pragma once

#include "base/Localized.h"
#include "mp3info/TagEdit.h"
#include "mp3info/TrackTags.h"

#include <array>
#include <string>
#include <vector>

inline constexpr const char* SeveralValues = TUNARIA_TR("TagEditor", "(several values)");

struct TagEditorFields {
    std::array<std::string, TagFieldCount> Texts; // the shared text, or SeveralValues
    std::array<bool, TagFieldCount> Several{};
    bool CoverSeveral = false; // the files' covers are not all alike
    Id3v2Picture Cover;        // the shared cover (Present false: none)
};
TagEditorFields SharedFields(const std::vector<TrackTags>& files);

// The cover the user chose: kept, an image set, or removed.
struct CoverChoice {
    TagEdit::PictureChange Change = TagEdit::PictureChange::Keep;
    std::string Mime, Bytes;
};

// The edit for the texts in the boxes, in field order.
TagEdit EditOfFields(const TagEditorFields& shown, const std::array<std::string, TagFieldCount>& boxes,
                     const CoverChoice& cover);

// The header of the editor for several files: "3 files".
std::string SeveralFilesText(size_t count);
