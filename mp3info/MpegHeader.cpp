#include "mp3info/MpegHeader.h"

#include <array>

namespace {

// Header layout (32 bits, big-endian):
//   AAAAAAAA AAABBCCD EEEEFFGH IIJJKLMM
//   A sync, B version (00 MPEG 2.5, 01 reserved, 10 MPEG 2, 11 MPEG 1), C layer (01 III, 10 II, 11 I),
//   D protection (0 = CRC follows), E bitrate index, F sampling index, G padding, H private, I channel mode.

// kbit/s by [row][bitrate index]; index 0 (free format) and 15 (bad) are never looked up.
// Rows: MPEG 1 Layer I, II, III; MPEG 2/2.5 Layer I; MPEG 2/2.5 Layer II and III.
constexpr std::array<std::array<int, 15>, 5> BitrateTable{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
}};

// Hz by [MPEG 1, 2, 2.5][sampling index].
constexpr std::array<std::array<int, 3>, 3> SampleRateTable{{
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
}};

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

int BitrateRow(int version, int layer) {
    return version == 10 ? layer - 1 : (layer == 1 ? 3 : 4);
}

} // namespace

bool DecodeFrameHeader(const uint8_t* p, FrameHeader& header) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int sampleIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || sampleIndex == 3)
        return false;

    const int versionRow = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
    const int layer = 4 - layerBits;
    header.Version = versionRow == 0 ? 10 : versionRow == 1 ? 20 : 25;
    header.Layer = layer;
    header.Bitrate = BitrateTable[BitrateRow(header.Version, layer)][bitrateIndex];
    header.SampleRate = SampleRateTable[versionRow][sampleIndex];
    header.SamplesPerFrame = layer == 1 ? 384 : (layer == 2 || versionRow == 0) ? 1152 : 576;
    header.Crc = (p[1] & 1) == 0;
    header.Mono = (p[3] >> 6) == 3;
    header.Padding = (p[2] & 2) != 0;
    return true;
}

int FrameLength(const FrameHeader& header) {
    // Layer I counts in slots of four bytes; the others in bytes.
    const int bytesPerSecond = header.Bitrate * 1000 / 8;
    if (header.Layer == 1)
        return (bytesPerSecond * 384 / 4 / header.SampleRate + (header.Padding ? 1 : 0)) * 4;
    return bytesPerSecond * header.SamplesPerFrame / header.SampleRate + (header.Padding ? 1 : 0);
}

int LowestBitrate(const FrameHeader& header) {
    return BitrateTable[BitrateRow(header.Version, header.Layer)][1];
}

int HighestBitrate(const FrameHeader& header) {
    return BitrateTable[BitrateRow(header.Version, header.Layer)][14];
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.Version == b.Version && a.Layer == b.Layer && a.SampleRate == b.SampleRate;
}

VbrHeader ReadVbrHeader(const uint8_t* frame, size_t size, const FrameHeader& header) {
    VbrHeader vbr;
    // VBRI sits at a fixed place: 32 bytes after the header; byte count at offset 10 of it, frames at 14.
    constexpr size_t vbriAt = 4 + 32;
    if (size >= vbriAt + 18 && frame[vbriAt] == 'V' && frame[vbriAt + 1] == 'B' && frame[vbriAt + 2] == 'R' &&
        frame[vbriAt + 3] == 'I') {
        vbr.Found = true;
        vbr.Bytes = BigEndian32(frame + vbriAt + 10);
        vbr.Frames = BigEndian32(frame + vbriAt + 14);
        return vbr;
    }

    if (header.Layer != 3)
        return vbr;
    // Xing/Info follows the side information, whose size depends on version and channels.
    const size_t sideInfo = header.Version == 10 ? (header.Mono ? 17 : 32) : (header.Mono ? 9 : 17);
    const size_t at = 4 + sideInfo + (header.Crc ? 2 : 0);
    if (size < at + 8)
        return vbr;
    const uint8_t* x = frame + at;
    const bool xing = x[0] == 'X' && x[1] == 'i' && x[2] == 'n' && x[3] == 'g';
    const bool info = x[0] == 'I' && x[1] == 'n' && x[2] == 'f' && x[3] == 'o';
    if (!xing && !info)
        return vbr;
    vbr.Found = true;
    vbr.ConstantBitrate = info;
    // The flags say which fields follow, in this order: frames (bit 0), bytes (bit 1).
    const uint32_t flags = BigEndian32(x + 4);
    size_t field = at + 8;
    if (flags & 1) {
        if (size < field + 4)
            return vbr;
        vbr.Frames = BigEndian32(frame + field);
        field += 4;
    }
    if ((flags & 2) && size >= field + 4)
        vbr.Bytes = BigEndian32(frame + field);
    return vbr;
}

uint32_t Id3v2TagSize(const uint8_t* p, size_t size) {
    if (size < 10 || p[0] != 'I' || p[1] != 'D' || p[2] != '3' || p[3] == 0xFF || p[4] == 0xFF)
        return 0;
    // The size is four 7-bit bytes; a set high bit means this is not a tag header.
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80)
        return 0;
    const uint32_t body = uint32_t(p[6]) << 21 | uint32_t(p[7]) << 14 | uint32_t(p[8]) << 7 | uint32_t(p[9]);
    const bool footer = (p[5] & 0x10) != 0;
    return 10 + body + (footer ? 10 : 0);
}
