/*
 * Builds the panel's texts from a read result and the record it filled. The first overload covers
 * the three cases of an unopened file, a file without a tag and a tagged file, taking the tag
 * texts from the record's fields. The second calls the first and then replaces the six tag texts
 * with the whole ones from `tags`.
 */
#include "filepane/InfoPanel.h"

#include "base/Localized.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <cstdio>
#include <cstring>

TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info) {
    TInfoPanelTexts t;
    // Nothing is taken from the record in this case; the zeros are fixed texts.
    if (result == tiCannotOpen) {
        t.CannotOpen = true;
        t.SongName = Localized("InfoPanel", "No ID3 Tag Information");
        t.Bitrate = Substitute(Localized("Playback", "%1 kBps"), {"0"});
        t.TrackTime = Localized("Playback", "Track Time: 0:00");
        t.FileSize = Localized("Playback", "File Size: 0 bytes");
        return t;
    }
    if (result == tiTagFound) {
        t.SongName = ShownText(info.SongName);
        t.Artist = ShownText(info.Artist);
        t.Album = ShownText(info.Album);
        t.Genre = GenreText(info.GenreName);
        t.Year = ShownText(info.Year);
        t.Comment = ShownText(info.Comments);
    } else {
        t.SongName = Localized("InfoPanel", "No ID3 Tag Information");
    }
    t.Bitrate = Substitute(Localized("Playback", "%1 kBps"), {std::to_string(info.Bitrate)});
    // strnlen stops at the end of the field, so a time text that fills it without a NUL is not
    // read past.
    t.TrackTime = Substitute(Localized("Playback", "Track Time: %1"),
                             {std::string(info.TimeText, strnlen(info.TimeText, sizeof info.TimeText))});
    t.FileSize = Substitute(Localized("InfoPanel", "File Size: %1 bytes"), {FormatThousands(info.FileSize)});
    return t;
}

TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info, const TrackTags& tags) {
    TInfoPanelTexts t = InfoPanelTexts(result, info);
    // Without a tag, the "No ID3 Tag Information" text set by the first overload must stay in
    // SongName.
    if (result == tiTagFound) {
        t.SongName = tags[TagField::Title];
        t.Artist = tags[TagField::Artist];
        t.Album = tags[TagField::Album];
        t.Genre = tags[TagField::Genre];
        t.Year = tags[TagField::Year];
        t.Comment = tags[TagField::Comment];
    }
    return t;
}
