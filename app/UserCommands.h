// What a user can ask of Tunaria's playback, whichever way they ask: the menus, the toolbar, the keys,
// the console, the tray, the media controls, a second start, a drop or an alarm all end here. Each
// command runs guarded (an error is shown once by the central error box) and hands the work to the core
// that owns it: the sequencer decides what plays, the player port carries it to the player. What
// changed comes back to the windows as the sequencer's PlaybackDisplay and as CommandWindows calls.
#pragma once

#include "player/PlaybackSequencer.h"
#include "player/PlayerPort.h"
#include "playlist/PlaylistModel.h"

#include <string>

// What the commands change beside playback, for the windows to show.
class CommandWindows {
public:
    virtual ~CommandWindows() = default;
    virtual void ShowVolume(int bar) = 0;           // both volume bars at this position (0..32)
    virtual void ShowRepeat(bool repeat) = 0;       // the Repeat Play button
    virtual void ShowPlayerVisible(bool shown) = 0; // the menu's "Show WinPlay3" check
    // Rows a clean-up removed: the playlist's new state, and `note` (how many went) in the status bar.
    virtual void ShowCleanup(const PlaylistResult& result, const std::string& note) = 0;
};

// How far Left and Right move within a track, in the console and in the playlist.
inline constexpr int64_t SeekStepMs = 5000;

class UserCommands {
public:
    UserCommands(PlaybackSequencer& sequencer, PlayerPort& player, CommandWindows& windows,
                 PlaylistModel& playlist)
        : sequencer_(sequencer), player_(player), windows_(windows), playlist_(playlist) {}

    // The playlist from its first track.
    void PlayPlaylist();
    // One row of the playlist as a single file; -1 (nothing selected) does nothing.
    void PlayRow(int row);
    // A file as a single file.
    void PlayFile(const std::string& path);
    // The playlist from `row` on, as if chosen in the console's track list.
    void PlayFromRow(int row);
    // Play: resumes a pause, replays the last single file, or starts the playlist (again).
    void Play();
    // Pauses, or resumes a pause.
    void Pause();
    void Stop();
    void Next();
    void Previous();
    // Seeking in the playing or paused track (nothing where the player cannot seek): to `ms` from its
    // start, by `ms` from where it is, or to a share (0..1) of its length.
    void SeekTo(int64_t ms);
    void SeekBy(int64_t ms);
    void SeekToShare(double share);
    void ToggleRepeat();
    void SetRepeat(bool repeat);
    // The volume of both channels from a bar position (0..32); both bars follow.
    void SetVolume(int bar);
    // The volume bars' position as the layer's volume stands, without changing the volume.
    void ReadVolume();
    int VolumeBar() const { return volumeBar_; }
    // Shows the player's own window when it is hidden, hides it when it is shown.
    void TogglePlayerWindow();
    // Clean-ups of the playlist: the later rows of a file listed before, the rows of files that are
    // gone. The playing track's row stays.
    void RemoveDuplicates();
    void RemoveMissingFiles();

private:
    // Runs a command guarded; `busy` shows the wait cursor while it runs (it may start a player).
    template <typename Body> void Run(bool busy, Body body);

    PlaybackSequencer& sequencer_;
    PlayerPort& player_;
    CommandWindows& windows_;
    PlaylistModel& playlist_;
    int volumeBar_ = 32;
};
