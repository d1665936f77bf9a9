// The texts playback is shown by, wherever it is shown: the tray tip, cut texts, times.
#include "player/PlaybackSequencer.h"

#include <cstdio>

bool PlaybackDisplay::Empty() const {
    return !NowPlaying && !TrayTip && !Title && !Artist && !Cover && !Bitrate && !Elapsed && !Progress &&
           !PlaylistTime && !TrackTime && !PlayStatus && Tracks == TrackListChange::Unchanged &&
           !SelectTrack && !Ticking && !Watching && !Commands && Window == PlayWindow::Unchanged &&
           !PlayerProblem && !TrackStarted;
}

std::string CutText(std::string text, size_t limit) {
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    // Step back over at most three continuation bytes, so a UTF-8 character is never split. Latin-1
    // text may hold such bytes too; it loses at most three characters more.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    if (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        cut = limit; // not UTF-8 after all: a plain byte cut
    text.resize(cut);
    return text;
}

std::string TrayTipText(const std::string& text) {
    return CutText("Tunaria - " + text, TrayTipLimit);
}

std::string MinutesSeconds(int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

// A row moved in the playlist: the now-playing text names the playing track's new number.
void PlaybackSequencer::TrackMoved() {
    Run([this] {
        const int track = state_.CurrentTrack;
        if (!state_.Playing || !state_.PlayingPlaylist || track < 0 || track >= playlist_.RowCount())
            return;
        ShowPlayingText(ShownName(currentFile_), track);
    });
}
