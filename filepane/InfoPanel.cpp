#include "filepane/InfoPanel.h"

#include "mp3info/TextHelpers.h"

#include <cstdio>

namespace filepane {

std::string LabelText(const std::string& caption) {
    std::string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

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
        t.SongName = LabelText(info.SongName);
        t.Artist = LabelText(info.Artist);
        t.Album = LabelText(info.Album);
        t.Genre = LabelText(info.GenreName);
        t.Year = LabelText(info.Year);
        t.Comment = LabelText(info.Comments);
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

} // namespace filepane
