// A volume fade: from silence up to full (an alarm that wakes gently) or from full down to silence and
// a stop (the end of the sleep timer). A fade sets only what is heard, through its port and in the
// port's units; the program's port is the player's gain on top of the user's volume (full is
// PlayerPort::FullGain), so the volume bars and the stored desktop volume are never a step of a fade.
// Each tick applies the level for the time that has passed, so the fade takes its seconds however the
// ticks fall; ticked every StepMs it changes the level 20 times a second.
#pragma once

#include "clock/Clock.h"

#include <cstdint>

// What a fade reaches of playback.
class FadePort {
public:
    virtual ~FadePort() = default;
    // Full: the level a fade in rises to and a fade out starts from, which lets the user's volume be
    // heard as the bars set it (the program's port: PlayerPort::FullGain).
    virtual int UserVolume() const = 0;
    // The level heard from now on (the program's port: the player's gain); it changes neither the bars
    // nor the stored volume.
    virtual void ApplyVolume(int volume) = 0;
    // Stops playback as the Stop command does.
    virtual void StopPlayback() = 0;
};

enum class FadeKind { None, In, Out };

class VolumeFade {
public:
    // The longest time between two ticks that no step can be heard through.
    static constexpr int StepMs = 50;

    VolumeFade(const Clock& clock, FadePort& port);

    // Silence at once, then evenly up to full over `seconds`; with 0 full at once. A running fade gives
    // way without its end.
    void FadeIn(int seconds);
    // Evenly down from full to silence over `seconds`; then playback stops and full is put back for the
    // next play. A running fade gives way without its end.
    void FadeOut(int seconds);
    // Applies the level of this moment, and ends the fade when its time is up.
    void Tick();
    // Any action of the user (a volume bar moved, Pause, Stop, starting anything else) ends the fade
    // where it stands: no more steps, no stop, and full is applied, so the user's volume is heard
    // again. A volume bar's handler calls it once the bar's value is the user's volume. Nothing
    // happens when no fade runs.
    void Interrupt();

    FadeKind Running() const { return kind_; }

private:
    void Apply(int volume);
    void Finish();

    const Clock& clock_;
    FadePort& port_;
    FadeKind kind_ = FadeKind::None;
    int64_t startMs_ = 0;
    int64_t durationMs_ = 0;
    int applied_ = -1; // the level this fade applied last
};
