// Fixtures for the player's tests and benchmark: real silent MP3 files and private temporary folders.
#pragma once

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace winplay3_test {

// A temporary folder of the test's own, removed afterwards.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tunaria-wp3-XXXXXX";
        const char* made = mkdtemp(pattern);
        Path = made != nullptr ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (Path / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string p = File(name);
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::filesystem::path Path;
};

// Real, silent MPEG-1 Layer III: 128 kbit/s, 44.1 kHz, joint stereo, no padding. Each frame is a
// header, zeroed side information and zeroed main data, which decodes to 1152 sample frames of silence.

constexpr size_t kFrameBytes = 417;         // 144 * 128000 / 44100, rounded down (no padding bit)
constexpr uint32_t kSamplesPerFrame = 1152; // MPEG-1 Layer III
constexpr long kSampleRate = 44100;

// About `seconds` of silence (at least two frames: the decoder confirms a header by the next one).
// Returns the exact playing time in seconds.
inline double WriteSilentMp3(const std::string& path, double seconds) {
    size_t frames = static_cast<size_t>(seconds * kSampleRate / kSamplesPerFrame + 0.5);
    if (frames < 2)
        frames = 2;
    std::vector<char> frame(kFrameBytes, 0);
    // 11 sync bits, MPEG-1, Layer III, no CRC | bitrate index 9, 44.1 kHz, no padding |
    // joint stereo, mid/side on, original.
    const std::array<uint8_t, 4> header{0xFF, 0xFB, 0x90, 0x64};
    std::copy(header.begin(), header.end(), frame.begin());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < frames; ++i)
        out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    return static_cast<double>(frames * kSamplesPerFrame) / kSampleRate;
}

} // namespace winplay3_test
