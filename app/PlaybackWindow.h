// The windows as the session sees them: its changes handed to each window that shows a part of them
// (the main window, the console, the tray icon), and what the console's controls ask, handed to the
// session's commands. Neither touches a window's widgets: each window renders its own part.
#pragma once

#include "app/Console.h"
#include "session/Session.h"

class TMainForm;

class TPlaybackWindow final : public SessionObserver {
public:
    // The facts come from `session`; `form` (with its console and tray icon) renders them.
    TPlaybackWindow(Session& session, TMainForm& form) : session_(session), form_(form) {}
    // SessionObserver.
    void PlaybackChanged(const PlaybackDisplay& changes) override;
    void VolumeChanged(int step) override;
    void RepeatChanged(bool repeat) override;
    void PlayerVisibleChanged(bool shown) override;
    void CleanupDone(const PlaylistResult& result, const std::string& note) override;
    void FadeTicksWanted(bool run) override;
    void SleepTicksWanted(bool run) override;
    void AlarmTicksWanted(bool run) override;
    void SleepTimerChanged(const std::string& text) override;

    // The console's track list filled anew from the playlist.
    void RefillTracks();

private:
    void ShowPlayWindow(PlayWindow window);
    Session& session_;
    TMainForm& form_;
};

class TConsoleCommands final : public ConsoleCommands {
public:
    // The commands go to `session`; closing the console goes to the tray or back to `form`.
    TConsoleCommands(Session& session, TMainForm& form) : session_(session), form_(form) {}
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Previous() override;
    void Next() override;
    void ChooseTrack(int row) override;
    void SetVolume(int step) override;
    void SeekBy(int64_t ms) override;
    void SeekToShare(double share) override;
    void Closing() override;
    HWND MainWindow() const override;

private:
    Session& session_;
    TMainForm& form_;
};
