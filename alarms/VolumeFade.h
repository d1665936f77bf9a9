// A volume fade: from silence up to the user's volume (an alarm that wakes gently) or from the user's
// volume down to silence and a stop (the end of the sleep timer). A fade sets only the volume heard,
// through its port; the user's own volume (what the volume bars show and what is stored) is never a
// step of it. Each tick applies the level for the time that has passed, so the fade takes its seconds
// however the ticks fall; ticked every StepMs it changes the volume 20 times a second.
#pragma once

#include "clock/Clock.h"

#include <cstdint>

// What a fade reaches of playback.
class FadePort {
public:
    virtual ~FadePort() = default;
    // The user's volume: what the volume bars show and what is stored.
    virtual int UserVolume() const = 0;
    // The volume heard from now on; it changes neither the bars nor the stored volume.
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

    // Silence at once, then evenly up to the user's volume over `seconds`; with 0 the user's volume at
    // once. A running fade gives way without its end.
    void FadeIn(int seconds);
    // Evenly down from the user's volume to silence over `seconds`; then playback stops and the user's
    // volume is put back for the next play. A running fade gives way without its end.
    void FadeOut(int seconds);
    // Applies the level of this moment, and ends the fade when its time is up.
    void Tick();
    // Any action of the user (a volume bar moved, Pause, Stop, starting anything else) ends the fade
    // where it stands: no more steps, no stop, and the user's volume is heard again. A volume bar's
    // handler calls it once the bar's value is the user's volume. Nothing happens when no fade runs.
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
