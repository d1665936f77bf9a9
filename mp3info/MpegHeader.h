// Decoding of MPEG audio frame headers and of the VBR info frames that may follow the first one.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrameHeader {
    int Version;         // 10 = MPEG 1, 20 = MPEG 2, 25 = MPEG 2.5
    int Layer;           // 1, 2 or 3
    int Bitrate;         // kbit/s
    int SampleRate;      // Hz
    int SamplesPerFrame; // 384, 1152 or 576
    bool Crc;            // a 16-bit CRC follows the header
    bool Mono;
    bool Padding; // one slot more than the bitrate alone gives
};

// Decodes the four bytes at `p`. Returns false unless they are a valid header: 11 sync bits, a
// known version and layer, bitrate index 1..14 (free format is not accepted) and sampling index 0..2.
bool DecodeFrameHeader(const uint8_t* p, FrameHeader& header);

// Bytes of the whole frame, header included; where the next frame header starts.
int FrameLength(const FrameHeader& header);

// Lowest and highest bitrate a frame of this version and layer can have, in kbit/s.
int LowestBitrate(const FrameHeader& header);
int HighestBitrate(const FrameHeader& header);

// Whether two headers can belong to one stream: same version, layer and sampling rate.
bool SameStream(const FrameHeader& a, const FrameHeader& b);

// A Xing/Info or VBRI header inside a frame. Counts the header lacks are 0.
struct VbrHeader {
    bool Found = false;
    bool ConstantBitrate = false; // tagged "Info": every audio frame has the same bitrate
    uint32_t Frames = 0;          // audio frames, the header's own frame not among them
    uint32_t Bytes = 0;           // bytes of the stream, the header's own frame among them
};

// The Xing/Info or VBRI header of the frame that starts at `frame` (with `size` bytes available).
VbrHeader ReadVbrHeader(const uint8_t* frame, size_t size, const FrameHeader& header);

// Bytes after the frame start that ReadVbrHeader may look at.
constexpr size_t VbrProbeBytes = 64;

// Size of a leading ID3v2 tag (header, body and footer) at `p`, or 0 when there is none.
// Needs the first 10 bytes.
uint32_t Id3v2TagSize(const uint8_t* p, size_t size);
