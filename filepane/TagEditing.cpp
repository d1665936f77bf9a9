/*
 * Merges the tags of several files into one set of editor fields, and turns the boxes back into an
 * edit. SharedFields compares every file with the first one and marks what differs. EditOfFields
 * compares the boxes with what was shown and sets just the texts that changed.
 */
#include "filepane/TagEditing.h"

#include "base/Localized.h"

TagEditorFields SharedFields(const std::vector<TrackTags>& files) {
    TagEditorFields fields;
    // front() below needs at least one file.
    if (files.empty())
        return fields;
    const TrackTags& first = files.front();
    for (size_t f = 0; f < TagFieldCount; ++f) {
        bool same = true;
        for (const TrackTags& tags : files)
            same = same && tags.Texts[f] == first.Texts[f];
        fields.Several[f] = !same;
        fields.Texts[f] = same ? first.Texts[f] : Localized("TagEditor", SeveralValues);
    }
    for (const TrackTags& tags : files)
        fields.CoverSeveral = fields.CoverSeveral || !(tags.Picture == first.Picture);
    if (!fields.CoverSeveral)
        fields.Cover = first.Picture;
    return fields;
}

TagEdit EditOfFields(const TagEditorFields& shown, const std::array<std::string, TagFieldCount>& boxes,
                     const CoverChoice& cover) {
    TagEdit edit;
    for (size_t f = 0; f < TagFieldCount; ++f)
        if (boxes[f] != shown.Texts[f])
            edit.Texts[f] = boxes[f];
    edit.Picture = cover.Change;
    edit.PictureMime = cover.Mime;
    edit.PictureBytes = cover.Bytes;
    return edit;
}

std::string SeveralFilesText(size_t count) {
    return LocalizedCount("TagEditor", "%n files", nullptr, int(count));
}
