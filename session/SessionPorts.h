// What the session stands on and whom it tells: how a command runs (guarded, under a wait cursor), the
// system's volume, whether a file is there, and the observers that show what changed.
#pragma once

#include "player/PlaybackSequencer.h"
#include "playlist/PlaylistModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// How the program runs a command: guarded (an error abandons it and is shown once), with `busy` under
// the wait cursor; and how it runs one later, once the events at hand are handled.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual void Run(bool busy, const std::function<void()>& body) = 0;
    virtual void Later(std::function<void()> command) = 0;
    // Runs `body` under the wait cursor, not guarded: its errors reach the caller.
    virtual void WhileBusy(const std::function<void()>& body) = 0;
};

// The volume the system plays at, both channels alike, 0..MaxVolumeLevel; nothing when unknown.
class SystemVolume {
public:
    virtual ~SystemVolume() = default;
    virtual std::optional<uint16_t> Level() = 0;
    virtual void SetLevel(uint16_t level) = 0;
};

// What changed, in the session's terms; each observer shows its part. Each change is told once.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void PlaybackChanged(const PlaybackDisplay& /*changes*/) {}
    virtual void VolumeChanged(int /*step*/) {}
    virtual void RepeatChanged(bool /*repeat*/) {}
    virtual void PlayerVisibleChanged(bool /*shown*/) {}
    // Rows a clean-up removed: the playlist's new state, and `note` (how many went).
    virtual void CleanupDone(const PlaylistResult& /*result*/, const std::string& /*note*/) {}
    // The sleep timer as shown ("Sleep in 23 min"); empty for none.
    virtual void SleepTimerChanged(const std::string& /*text*/) {}
    // Which ticks the session wants (Session::FadeTick, SleepTick, CheckAlarms): only while they have
    // work, so an idle program is not woken for them.
    virtual void FadeTicksWanted(bool /*run*/) {}
    virtual void SleepTicksWanted(bool /*run*/) {}
    virtual void AlarmTicksWanted(bool /*run*/) {}
    // A command or a report ended; its changes were told above.
    virtual void Settled() {}
};

struct SessionPorts {
    CommandRunner& Runner;
    SystemVolume& Volume;
    // Whether an alarm's file is still there.
    std::function<bool(const std::string&)> FileExists;
    // How the sequencer reads a track (ReadShownTrackInfo unless a test gives another).
    PlaybackSequencer::TrackReader Reader = {};
};
