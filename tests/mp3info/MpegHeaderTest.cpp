/*
 * Checks how four raw bytes become a decoded frame header and what is then derived from it: frame
 * length, bitrate range, whether two headers belong to one stream, and the VBR information stored
 * inside a frame. The tests mostly walk tables of byte patterns with the expected values beside
 * them. Decoding comes first in those tests, because the functions after it take the decoded
 * FrameHeader. The ID3v2 size test at the end works on raw bytes alone.
 */
#include "mp3info/MpegHeader.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

// Version is ten times the MPEG version, so 2.5 is 25. Rows with Valid false leave the numbers at
// zero, and the test does not compare them.
struct HeaderCase {
    Bytes Header;
    bool Valid;
    int Version = 0, Layer = 0, Bitrate = 0, SampleRate = 0, SamplesPerFrame = 0, Length = 0;
};

TEST(FrameHeader, DecodesEveryVersionAndLayerAndRejectsReservedFields) {
    const HeaderCase cases[] = {
        // The length is where the next header starts: padding adds one byte, or one four-byte slot in Layer
        // I.
        {{0xFF, 0xFB, 0x90, 0x00}, true, 10, 3, 128, 44100, 1152, 417},
        {{0xFF, 0xFA, 0x80, 0x00}, true, 10, 3, 112, 44100, 1152, 365},
        {{0xFF, 0xFB, 0x92, 0x00}, true, 10, 3, 128, 44100, 1152, 418},
        {{0xFF, 0xFB, 0x91, 0x00}, true, 10, 3, 128, 44100, 1152, 417}, // the private bit does not matter
        {{0xFF, 0xFB, 0xE4, 0x00}, true, 10, 3, 320, 48000, 1152, 960},
        {{0xFF, 0xFD, 0xE8, 0x00}, true, 10, 2, 384, 32000, 1152, 1728},
        {{0xFF, 0xFF, 0xE0, 0x00}, true, 10, 1, 448, 44100, 384, 484},
        {{0xFF, 0xFF, 0xE2, 0x00}, true, 10, 1, 448, 44100, 384, 488},
        {{0xFF, 0xF3, 0x10, 0x00}, true, 20, 3, 8, 22050, 576, 26},
        {{0xFF, 0xF5, 0xE4, 0x00}, true, 20, 2, 160, 24000, 1152, 960},
        {{0xFF, 0xF7, 0xE8, 0x00}, true, 20, 1, 256, 16000, 384, 768},
        {{0xFF, 0xE3, 0x58, 0x00}, true, 25, 3, 40, 8000, 576, 360},
        {{0xFF, 0xF0, 0x90, 0x00}, false}, // reserved layer
        {{0xFF, 0xEB, 0x90, 0x00}, false}, // reserved version
        {{0xFF, 0xFB, 0x00, 0x00}, false}, // free format
        {{0xFF, 0xFB, 0xF0, 0x00}, false}, // bad bitrate index
        {{0xFF, 0xFB, 0x9C, 0x00}, false}, // reserved sampling index
        {{0xFF, 0xDB, 0x90, 0x00}, false}, // only ten sync bits
        {{0xFE, 0xFB, 0x90, 0x00}, false},
    };
    for (const HeaderCase& c : cases) {
        FrameHeader h{};
        SCOPED_TRACE(testing::PrintToString(c.Header));
        ASSERT_EQ(DecodeFrameHeader(c.Header.data(), h), c.Valid);
        if (!c.Valid)
            continue;
        EXPECT_EQ(h.Version, c.Version);
        EXPECT_EQ(h.Layer, c.Layer);
        EXPECT_EQ(h.Bitrate, c.Bitrate);
        EXPECT_EQ(h.SampleRate, c.SampleRate);
        EXPECT_EQ(h.SamplesPerFrame, c.SamplesPerFrame);
        EXPECT_EQ(FrameLength(h), c.Length);
    }
}

TEST(FrameHeader, KnowsTheBitrateRangeOfItsVersionAndLayer) {
    // The rows share one bitrate index and differ in the second byte alone, so the range can come
    // only from version and layer. The last two, MPEG 2 Layer II and MPEG 2.5 Layer III, have the
    // same range.
    struct Case {
        Bytes Header;
        int Lowest, Highest;
    } cases[] = {
        {{0xFF, 0xFF, 0x90, 0x00}, 32, 448}, {{0xFF, 0xFD, 0x90, 0x00}, 32, 384},
        {{0xFF, 0xFB, 0x90, 0x00}, 32, 320}, {{0xFF, 0xF7, 0x90, 0x00}, 32, 256},
        {{0xFF, 0xF5, 0x90, 0x00}, 8, 160},  {{0xFF, 0xE3, 0x90, 0x00}, 8, 160},
    };
    for (const Case& c : cases) {
        FrameHeader h{};
        ASSERT_TRUE(DecodeFrameHeader(c.Header.data(), h));
        EXPECT_EQ(LowestBitrate(h), c.Lowest);
        EXPECT_EQ(HighestBitrate(h), c.Highest);
    }
}

TEST(FrameHeader, SameStreamNeedsVersionLayerAndSamplingRate) {
    FrameHeader a{}, b{};
    const Bytes base{0xFF, 0xFB, 0x90, 0x00};
    ASSERT_TRUE(DecodeFrameHeader(base.data(), a));
    const Bytes others[] = {{0xFF, 0xFA, 0xE2, 0xC0}, // CRC, bitrate, padding and channels may change
                            {0xFF, 0xF3, 0x90, 0x00},
                            {0xFF, 0xFD, 0x90, 0x00},
                            {0xFF, 0xFB, 0x94, 0x00}};
    // Pairs with `others` by index, so both lists must keep the same order. The three false rows
    // change one field each: version, then layer, then sampling rate.
    const bool same[] = {true, false, false, false};
    for (size_t i = 0; i < std::size(others); ++i) {
        ASSERT_TRUE(DecodeFrameHeader(others[i].data(), b));
        EXPECT_EQ(SameStream(a, b), same[i]) << i;
    }
}

TEST(FrameHeader, ReadsXingInfoAndVbriHeaders) {
    // Writes big-endian, as these headers store their numbers: 500 becomes 00 00 01 F4.
    auto put32 = [](Bytes& f, size_t p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[p + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    // Xing/Info: magic, flags, then the fields the flags name (frames, bytes), each four bytes.
    auto xing = [&](Bytes header, size_t at, const char* magic, uint32_t flags,
                    std::vector<uint32_t> fields) {
        Bytes f(64, 0);
        std::copy(header.begin(), header.end(), f.begin());
        std::copy(magic, magic + 4, f.begin() + long(at));
        put32(f, at + 4, flags);
        // Fields are packed without gaps for absent ones: with flags 2 the byte count sits at `at`
        // + 8, where the frame count would otherwise be.
        for (size_t i = 0; i < fields.size(); ++i)
            put32(f, at + 8 + 4 * i, fields[i]);
        return f;
    };
    // VBRI: 32 bytes after the header, bytes at offset 10 and frames at 14 of it.
    auto vbri = [&](Bytes header, uint32_t bytes, uint32_t frames) {
        Bytes f(64, 0);
        std::copy(header.begin(), header.end(), f.begin());
        std::copy_n("VBRI", 4, f.begin() + 36);
        put32(f, 46, bytes);
        put32(f, 50, frames);
        return f;
    };
    struct Case {
        const char* Name;
        Bytes Frame;
        bool Found, ConstantBitrate;
        uint32_t Frames, ByteCount;
    };
    // The Xing position depends on the side info after the four header bytes: 32 bytes for MPEG 1
    // stereo gives 36, 17 bytes for MPEG 1 mono or MPEG 2 stereo gives 21.
    const Bytes stereo1{0xFF, 0xFB, 0x90, 0x00}, mono1{0xFF, 0xFB, 0x90, 0xC0},
        stereo2{0xFF, 0xF3, 0x90, 0x00};
    // A cleared lowest bit in the second byte means that a two-byte CRC follows the header, which
    // moves the Xing position from 36 to 38.
    const Bytes crc1{0xFF, 0xFA, 0x90, 0x00};
    // "Info" in place of "Xing" marks a constant bitrate. Flags 15 announce more fields than that
    // row supplies, which must not disturb the first two. With flags 0 the stored 500 must not be
    // taken for a frame count.
    const Case cases[] = {
        {"xing frames", xing(stereo1, 36, "Xing", 1, {500}), true, false, 500, 0},
        {"info all fields", xing(stereo1, 36, "Info", 15, {77, 32'000}), true, true, 77, 32'000},
        {"xing bytes only", xing(stereo1, 36, "Xing", 2, {90'000}), true, false, 0, 90'000},
        {"mono", xing(mono1, 21, "Xing", 3, {9, 4000}), true, false, 9, 4000},
        {"mpeg 2", xing(stereo2, 21, "Xing", 1, {1234}), true, false, 1234, 0},
        {"crc", xing(crc1, 38, "Xing", 1, {42}), true, false, 42, 0},
        {"no fields", xing(stereo1, 36, "Xing", 0, {500}), true, false, 0, 0},
        {"not where the side info ends", xing(stereo1, 20, "Xing", 1, {500}), false, false, 0, 0},
        {"vbri", vbri(stereo1, 123'456, 321), true, false, 321, 123'456},
        {"other magic", xing(stereo1, 36, "Xinf", 1, {500}), false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FrameHeader h{};
        ASSERT_TRUE(DecodeFrameHeader(c.Frame.data(), h));
        const VbrHeader vbr = ReadVbrHeader(c.Frame.data(), c.Frame.size(), h);
        EXPECT_EQ(vbr.Found, c.Found);
        EXPECT_EQ(vbr.ConstantBitrate, c.ConstantBitrate);
        EXPECT_EQ(vbr.Frames, c.Frames);
        EXPECT_EQ(vbr.Bytes, c.ByteCount);
    }
    // Too few bytes to hold a field: never read past them, and what fits still counts.
    const Bytes full = xing(stereo1, 36, "Xing", 3, {500, 9000});
    FrameHeader h{};
    ASSERT_TRUE(DecodeFrameHeader(full.data(), h));
    // The flags fill bytes 40 to 43, so 43 bytes cut off their last one and nothing is found. The
    // frame count ends at byte 47 and the byte count at 51: a length of 51 still gives the frames,
    // and 52 is the first to give both.
    EXPECT_FALSE(ReadVbrHeader(full.data(), 43, h).Found);
    const VbrHeader framesOnly = ReadVbrHeader(full.data(), 51, h);
    EXPECT_EQ(framesOnly.Frames, 500u);
    EXPECT_EQ(framesOnly.Bytes, 0u);
    EXPECT_EQ(ReadVbrHeader(full.data(), 52, h).Bytes, 9000u);
    const Bytes cutVbri = vbri(stereo1, 1, 2);
    // The VBRI frame count fills bytes 50 to 53, so 54 bytes are needed. One short, the header
    // counts as not found, unlike a Xing header cut within its fields.
    EXPECT_FALSE(ReadVbrHeader(cutVbri.data(), 53, h).Found);
}

TEST(FrameHeader, MeasuresId3v2Tags) {
    // The size is ten header bytes plus the body, plus ten more with a footer: 10 + 300 + 10 is
    // 320. It may exceed the length passed in, so a caller has to compare it with the file.
    EXPECT_EQ(Id3v2TagSize(Id3v2Filler(0).data(), 10), 10u);
    EXPECT_EQ(Id3v2TagSize(Id3v2Filler(300).data(), 10), 310u);
    EXPECT_EQ(Id3v2TagSize(Id3v2Filler(300, true).data(), 10), 320u);
    // A synchsafe byte carries seven bits, so 0x80 cannot occur in a size and the result is 0.
    const Bytes notSynchsafe{'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0};
    EXPECT_EQ(Id3v2TagSize(notSynchsafe.data(), 10), 0u);
    const Bytes other{'T', 'A', 'G', 3, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(Id3v2TagSize(other.data(), 10), 0u);
    EXPECT_EQ(Id3v2TagSize(Id3v2Filler(300).data(), 9), 0u);
}
