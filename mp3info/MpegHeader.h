// Decoding of MPEG audio frame headers and of the VBR info frames that may follow the first one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3info {

struct FrameHeader {
    int Version;         // 10 = MPEG 1, 20 = MPEG 2, 25 = MPEG 2.5
    int Layer;           // 1, 2 or 3
    int Bitrate;         // kbit/s
    int SampleRate;      // Hz
    int SamplesPerFrame; // 384, 1152 or 576
    bool Crc;            // a 16-bit CRC follows the header
    bool Mono;
};

// Decodes the four bytes at `p`. Returns false unless they are a valid header: 11 sync bits, a
// known version and layer, bitrate index 1..14 (free format is not accepted) and sampling index 0..2.
bool DecodeFrameHeader(const uint8_t* p, FrameHeader& header);

// Frame count of a Xing/Info or VBRI frame that starts at `frame` (with `size` bytes available),
// or 0 when the frame carries none.
uint32_t VbrFrameCount(const uint8_t* frame, size_t size, const FrameHeader& header);

// Bytes after the frame start that VbrFrameCount may look at.
constexpr size_t VbrProbeBytes = 64;

// Size of a leading ID3v2 tag (header, body and footer) at `p`, or 0 when there is none.
// Needs the first 10 bytes.
uint32_t Id3v2TagSize(const uint8_t* p, size_t size);

} // namespace mp3info
