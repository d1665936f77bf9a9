// The outside player as the program sees it: a small vocabulary of its own, so that a second kind of
// player is one new class behind this port, chosen where the program starts. Finding the player,
// hooking it, showing it and closing it at the end are the port's; the texts that tell the user what
// went wrong with it are too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlayerCommand {
    Restart,     // play the file it holds again from the beginning
    Stop,        // stop; a playing player then reports its end
    TogglePause, // pause, or resume a pause
};

// What a player reports of the current instance, raised by the port once it has checked that the
// report is the current instance's (never one already closed) and, for a file handed over, that it
// names the file it holds. Nothing else reaches the program: no process, no message.
class PlayerEvents {
public:
    virtual ~PlayerEvents() = default;
    virtual void PlayStarted() = 0;
    virtual void PlayFinished() = 0;
    // The instance went on to the file handed over as `token` (that file's start), or cannot play it.
    virtual void PlayAdvanced(uint32_t token) = 0;
    virtual void NextFailed(uint32_t token) = 0;
};

class PlayerPort {
public:
    virtual ~PlayerPort() = default;

    // Who hears the reports from now on (nullptr: nobody).
    void SetEvents(PlayerEvents* events) { events_ = events; }

    // Start-up: finds or starts the player (at `location`, empty for the one beside the program) and
    // makes its start and end reach the program. Returns what the user must be told, in order; none
    // when all went well.
    virtual std::vector<std::string> Connect(const std::string& location) = 0;
    // Start-up, ahead of Connect: sets off finding or starting the player at `location`, without
    // waiting, so that it comes up while the program builds its windows; Connect with the same
    // location then waits for it. Tells nothing: what went wrong is Connect's to say.
    virtual void BeginConnect(const std::string& /*location*/) {}
    // Shutdown: the player stops reporting and is put back for the user, or closed with `close`.
    virtual void Disconnect(bool close) = 0;
    // Shows the player's window when it is hidden, hides it when it is shown; returns whether it is shown.
    virtual bool ToggleVisible() = 0;
    // What the user is told when no ready player came up for a file.
    virtual std::string NotStartedText() const = 0;

    // Plays `path` from its start: in the running instance at once when it takes another file, else
    // in a new instance that replaces it, waited for (bounded) until it is ready and watched. Either
    // way the start is reported by PlayStarted and nothing of the file before is reported after this;
    // the file is then the one the instance was started on. False when no ready player came up:
    // nothing plays then.
    virtual bool StartFile(const std::string& path) = 0;
    virtual void Send(PlayerCommand command) = 0;
    // Whether the current instance still runs.
    virtual bool InstanceAlive() = 0;
    // Whether the current instance's start and end reach the program (it is hooked).
    virtual bool InstanceReports() const = 0;

    // What a player may offer beyond the above. A player that does not keeps these answers and is
    // driven by the steps above alone.

    // Whether the current instance takes the file to go on to ahead of time, without a gap.
    virtual bool CanHandOver() const { return false; }
    // Gives the current instance `path` to go on to when the file named `after` ends by itself (0
    // names the file it was started on); `token` (never 0) names the new file in the player's reports
    // of it. An empty path withdraws what it holds. True when the player holds it (or, withdrawn,
    // nothing) as that file's next; false when it already went on, is playing out its end (its
    // report follows) or cannot take it.
    virtual bool HandOver(uint32_t /*token*/, uint32_t /*after*/, const std::string& /*path*/) {
        return false;
    }
    // Whether the current instance seeks and tells where it is.
    virtual bool CanSeek() const { return false; }
    // Moves the playing or paused file to `ms` from its start (a pause stays a pause); false when
    // nothing moved.
    virtual bool Seek(int64_t /*ms*/) { return false; }
    // Where the current file is heard, in milliseconds from its start; -1 when stopped or unknown.
    virtual int64_t PositionMs() { return -1; }

    // The gain that scales what the player plays on top of the user's volume, heard only: the volume
    // the user set and stored stays as it is. From 0 (silence) to FullGain (the user's volume in full).
    static constexpr int FullGain = 65535;
    // Whether the player takes a gain of its own.
    virtual bool CanSetGain() const { return false; }
    // The gain heard from now on, by the current instance and by each one started later, which begins
    // at it from its first sound. A player without the ability stays at the user's volume.
    virtual void SetGain(int /*gain*/) {}
    // The gain of each instance started later, leaving the current one at its own: one about to give
    // way to a new instance is not heard jumping to the new gain first.
    virtual void SetStartGain(int /*gain*/) {}

protected:
    PlayerEvents* Events() const { return events_; }

private:
    PlayerEvents* events_ = nullptr;
};
