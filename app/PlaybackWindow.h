// What the sequencer shows, written into the main window's and the console's widgets.
#pragma once

#include "player/PlaybackSequencer.h"

class TMainForm;

class TPlaybackWindow final : public PlaybackWindow {
public:
    explicit TPlaybackWindow(TMainForm& form) : Form(form) {}
    void Show(const PlaybackDisplay& changes) override;
    std::string PlaylistTimeText() const override;
    std::string NowPlayingText() const override;

private:
    void ShowPlayWindow(PlayWindow window);
    TMainForm& Form;
};
