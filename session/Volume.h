// The volume is one number, a step of the bars (0..VolumeSteps); the system's volume is a level of
// 16 bits per channel. These are the two conversions between them.
#pragma once

#include <algorithm>
#include <cstdint>

inline constexpr int VolumeSteps = 32;
inline constexpr int MaxVolumeLevel = 0xFFFF;

// 2047 a step (65535 / 32, rounded down): the top step is 65504, a hair under full.
inline constexpr int LevelPerStep = 2047;
// A level is read back as a step with a slightly smaller divisor, so a level a little under a step's
// own (another program's rounding) still shows that step; every step's own level reads as itself.
inline constexpr int LevelPerShownStep = 2038;

constexpr uint16_t LevelOfStep(int step) {
    return uint16_t(std::clamp(step, 0, VolumeSteps) * LevelPerStep);
}

constexpr int StepOfLevel(uint16_t level) {
    return std::min(VolumeSteps, int(level) / LevelPerShownStep);
}

static_assert(StepOfLevel(LevelOfStep(VolumeSteps)) == VolumeSteps && StepOfLevel(LevelOfStep(1)) == 1);
