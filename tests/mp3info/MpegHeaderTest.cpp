#include "mp3info/MpegHeader.h"

#include "Mp3Fixture.h"

using mp3info::DecodeFrameHeader;
using mp3info::FrameHeader;

struct HeaderCase {
    Bytes Header;
    bool Valid;
    int Version = 0, Layer = 0, Bitrate = 0, SampleRate = 0, SamplesPerFrame = 0;
};

TEST(FrameHeader, DecodesEveryVersionAndLayerAndRejectsReservedFields) {
    const HeaderCase cases[] = {
        {{0xFF, 0xFB, 0x90, 0x00}, true, 10, 3, 128, 44100, 1152},
        {{0xFF, 0xFA, 0x80, 0x00}, true, 10, 3, 112, 44100, 1152},
        {{0xFF, 0xFB, 0x92, 0x00}, true, 10, 3, 128, 44100, 1152}, // padding does not matter
        {{0xFF, 0xFB, 0x91, 0x00}, true, 10, 3, 128, 44100, 1152}, // nor the private bit
        {{0xFF, 0xFB, 0xE4, 0x00}, true, 10, 3, 320, 48000, 1152},
        {{0xFF, 0xFD, 0xE8, 0x00}, true, 10, 2, 384, 32000, 1152},
        {{0xFF, 0xFF, 0xE0, 0x00}, true, 10, 1, 448, 44100, 384},
        {{0xFF, 0xF3, 0x10, 0x00}, true, 20, 3, 8, 22050, 576},
        {{0xFF, 0xF5, 0xE4, 0x00}, true, 20, 2, 160, 24000, 1152},
        {{0xFF, 0xF7, 0xE8, 0x00}, true, 20, 1, 256, 16000, 384},
        {{0xFF, 0xE3, 0x58, 0x00}, true, 25, 3, 40, 8000, 576},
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
    }
}

TEST(FrameHeader, FindsXingInfoAndVbriFrameCounts) {
    auto frameWith = [](Bytes header, size_t at, const char* magic, uint32_t flags, uint32_t frames) {
        Bytes f(64, 0);
        std::copy(header.begin(), header.end(), f.begin());
        std::copy(magic, magic + 4, f.begin() + long(at));
        auto put32 = [&](size_t p, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                f[p + size_t(i)] = uint8_t(v >> (24 - 8 * i));
        };
        if (std::string(magic) == "VBRI") {
            put32(at + 14, frames);
        } else {
            put32(at + 4, flags);
            put32(at + 8, frames);
        }
        return f;
    };
    struct Case {
        Bytes Frame;
        uint32_t Frames;
    };
    const Bytes stereo1{0xFF, 0xFB, 0x90, 0x00}, mono1{0xFF, 0xFB, 0x90, 0xC0},
        stereo2{0xFF, 0xF3, 0x90, 0x00};
    const Bytes crc1{0xFF, 0xFA, 0x90, 0x00};
    const Case cases[] = {
        {frameWith(stereo1, 36, "Xing", 1, 500), 500},
        {frameWith(stereo1, 36, "Info", 15, 77), 77},
        {frameWith(mono1, 21, "Xing", 1, 9), 9},
        {frameWith(stereo2, 21, "Xing", 1, 1234), 1234},
        {frameWith(crc1, 38, "Xing", 1, 42), 42},
        {frameWith(stereo1, 36, "Xing", 2, 500), 0}, // no frame count present
        {frameWith(stereo1, 20, "Xing", 1, 500), 0}, // not where the side info ends
        {frameWith(stereo1, 36, "VBRI", 0, 321), 321},
    };
    for (const Case& c : cases) {
        FrameHeader h{};
        ASSERT_TRUE(DecodeFrameHeader(c.Frame.data(), h));
        EXPECT_EQ(mp3info::VbrFrameCount(c.Frame.data(), c.Frame.size(), h), c.Frames);
    }
    // Too few bytes to hold the field: never read past them.
    const Bytes cut = frameWith(stereo1, 36, "Xing", 1, 500);
    FrameHeader h{};
    DecodeFrameHeader(cut.data(), h);
    EXPECT_EQ(mp3info::VbrFrameCount(cut.data(), 40, h), 0u);
}

TEST(FrameHeader, MeasuresId3v2Tags) {
    EXPECT_EQ(mp3info::Id3v2TagSize(Id3v2Bytes(0).data(), 10), 10u);
    EXPECT_EQ(mp3info::Id3v2TagSize(Id3v2Bytes(300).data(), 10), 310u);
    EXPECT_EQ(mp3info::Id3v2TagSize(Id3v2Bytes(300, true).data(), 10), 320u);
    const Bytes notSynchsafe{'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0};
    EXPECT_EQ(mp3info::Id3v2TagSize(notSynchsafe.data(), 10), 0u);
    const Bytes other{'T', 'A', 'G', 3, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(mp3info::Id3v2TagSize(other.data(), 10), 0u);
    EXPECT_EQ(mp3info::Id3v2TagSize(Id3v2Bytes(300).data(), 9), 0u);
}
