// The player subsystem's ports as the forms serve them: what the sequencer shows, written into the main
// window's and the console's widgets, and what the console's controls ask of the main window.
#pragma once

#include "app/Console.h"
#include "player/PlaybackSequencer.h"

class TMainForm;

class TPlaybackWindow final : public PlaybackWindow {
public:
    explicit TPlaybackWindow(TMainForm& form) : form_(form) {}
    void Show(const PlaybackDisplay& changes) override;
    std::string PlaylistTimeText() const override;
    std::string NowPlayingText() const override;

private:
    void ShowPlayWindow(PlayWindow window);
    TMainForm& form_;
};

class TConsoleCommands final : public ConsoleCommands {
public:
    explicit TConsoleCommands(TMainForm& form) : form_(form) {}
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Previous() override;
    void Next() override;
    void ChooseTrack(int row) override;
    void VolumeMoved() override;
    void Closing() override;
    HWND MainWindow() const override;

private:
    TMainForm& form_;
};
