// The windows as the cores see them: the sequencer's PlaybackDisplay and the commands' changes handed
// to each window that shows a part of them (the main window, the console, the tray icon), and what the
// console's controls ask, handed to the command surface. Neither touches a window's widgets: each
// window renders its own part.
#pragma once

#include "app/Console.h"
#include "app/UserCommands.h"
#include "player/PlaybackSequencer.h"

class TMainForm;

class TPlaybackWindow final : public PlaybackWindow, public CommandWindows {
public:
    explicit TPlaybackWindow(TMainForm& form) : form_(form) {}
    // PlaybackWindow.
    void Show(const PlaybackDisplay& changes) override;
    // CommandWindows.
    void ShowVolume(int bar) override;
    void ShowRepeat(bool repeat) override;
    void ShowPlayerVisible(bool shown) override;
    void ShowCleanup(const PlaylistResult& result, const std::string& note) override;
    void RunFadeTicks(bool run) override;
    void RunSleepTicks(bool run) override;
    void ShowSleepTimer(const std::string& text) override;

    // The console's track list filled anew from the playlist.
    void RefillTracks();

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
    void SetVolume(int bar) override;
    void SeekBy(int64_t ms) override;
    void SeekToShare(double share) override;
    void Closing() override;
    HWND MainWindow() const override;

private:
    TMainForm& form_;
};
