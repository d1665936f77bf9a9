// What the information panel and the first two status panels show for a selected file.
#pragma once

#include "mp3info/TrackInfo.h"

#include <string>

namespace filepane {

struct TInfoPanelTexts {
    bool CannotOpen = false; // the caller shows "Unable to open MP3 file for read!" first
    std::string SongName, Artist, Album, Genre, Year, Comment, Bitrate;
    std::string TrackTime; // status panel 1
    std::string FileSize;  // status panel 0
};

// The texts for a ReadTrackInfo `result` and the record it filled. Texts are as a label shows them
// (see LabelText): "R&&B" comes out as "R&B".
TInfoPanelTexts InfoPanelTexts(int result, const TTrackInfo& info);

// A caption as a label shows it: "&&" shows one ampersand, a single "&" marks an accelerator and
// is not shown. Trailing blanks are kept.
std::string LabelText(const std::string& caption);

} // namespace filepane
