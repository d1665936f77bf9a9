#include "filepane/InfoPanel.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <cstdio>

TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info) {
    TInfoPanelTexts t;
    char text[256];
    if (result == tiCannotOpen) {
        t.CannotOpen = true;
        t.SongName = "No ID3 Tag Information";
        t.Bitrate = "0 kBps";
        t.TrackTime = "Track Time: 0:00";
        t.FileSize = "File Size: 0 bytes";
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
        t.SongName = "No ID3 Tag Information";
    }
    std::snprintf(text, sizeof text, "%d kBps", info.Bitrate);
    t.Bitrate = text;
    std::snprintf(text, sizeof text, "Track Time: %s", info.TimeText);
    t.TrackTime = text;
    std::snprintf(text, sizeof text, "File Size: %s bytes", FormatThousands(info.FileSize));
    t.FileSize = text;
    return t;
}

TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info, const TrackTags& tags) {
    TInfoPanelTexts t = InfoPanelTexts(result, info);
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
