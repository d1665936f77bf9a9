// What the information panel and the first two status panels show for a selected file.
#pragma once

#include "mp3info/TrackInfo.h"

#include <string>

struct TInfoPanelTexts {
    bool CannotOpen = false; // the caller shows "Unable to open MP3 file for read!" first
    std::string SongName, Artist, Album, Genre, Year, Comment, Bitrate;
    std::string TrackTime; // status panel 1
    std::string FileSize;  // status panel 0
};

// The texts for a ReadTrackInfo `result` and the record it filled, in UTF-8 and as they are: an
// ampersand is an ampersand, trailing blanks are kept.
TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info);
// The same with the texts whole, where the read gave them (ReadShownTrackInfo's `tags`).
TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info, const TrackTags& tags);
