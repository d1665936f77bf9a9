// Sound made on the spot and encoded by a real MP3 encoder (lame), for the tests and benchmarks that need
// real audio rather than silent frames: a tone's samples, a WAV file of them, and its MP3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// `count` mono samples of a sine of `frequency` Hz at `rate` Hz, `amplitude` a fraction of full scale,
// starting at sample `first` of the tone (so a tone cut in two continues in its second part).
std::vector<int16_t> SineSamples(size_t count, double frequency, int rate, double amplitude,
                                 size_t first = 0);

// A 16-bit mono WAV file of the samples; returns `path`; throws when it cannot be written.
std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

// Encodes the WAV file to `mp3` with lame at 320 kbit/s: with its gapless information (the encoder's delay
// and padding in the first frame) unless `gapless` is false. Returns `mp3`; throws when lame fails.
std::string EncodeMp3(const std::string& wav, const std::string& mp3, bool gapless = true);

// Runs `argv` (no shell) and returns its exit code; 127 when it cannot be started, 99 for a signal.
int RunProgram(const std::vector<std::string>& argv);
