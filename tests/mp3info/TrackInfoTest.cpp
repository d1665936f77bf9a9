#include "mp3info/TrackInfo.h"

#include "TrackInfoChecks.h"
#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <cstring>

namespace {

const Bytes Header112Crc{0xFF, 0xFA, 0x80, 0x00};

struct TimingCase {
    const char* Name;
    Bytes Data;
    int Bitrate, Seconds;
    const char* TimeText;
};

} // namespace

TEST(ReadTrackInfo, ComputesBitrateAndTimeFromTheFirstValidHeader) {
    ScratchFolder dir;
    Bytes xing(300'000, 0); // a Xing header in the first frame: 1000 frames of 1152 samples at 44.1 kHz
    std::copy(Mpeg1At128.Header.begin(), Mpeg1At128.Header.end(), xing.begin());
    const Bytes xingTail{'X', 'i', 'n', 'g', 0, 0, 0, 1, 0, 0, 0x03, 0xE8};
    std::copy(xingTail.begin(), xingTail.end(), xing.begin() + 36);

    const TimingCase cases[] = {
        {"cbr128", FileBytes(4'000'000, {}, Mpeg1At128.Header), 128, 250, "4:10"},
        {"cbr112", FileBytes(1'000'000, {}, Header112Crc), 112, 71, "1:11"},
        {"padding", FileBytes(1'600'000, {}, {0xFF, 0xFB, 0x92, 0x00}), 128, 100, "1:40"},
        {"mpeg2", FileBytes(80'000, {1, 2, 3}, {0xFF, 0xF3, 0x10, 0x00}), 8, 80, "1:20"},
        {"long", FileBytes(72'000'000, {}, Mpeg1At128.Header), 128, 4500, "75:00"},
        // 0xFF 0xF0 is a sync with a reserved layer: passed over, the real header later is taken.
        {"false sync", FileBytes(160'000, {0x00, 0xFF, 0xF0, 0x11}, Mpeg1At128.Header), 128, 10, "0:10"},
        {"no header", FileBytes(5'000, {}, {}), 0, 0, "0:00"},
        {"empty", {}, 0, 0, "0:00"},
        {"xing", xing, 92, 26, "0:26"}, // 300,000 bytes over 26.12 s
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write(c.Name, c.Data);
        TTrackInfo info = MarkedTrackInfo();
        EXPECT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_EQ(info.Bitrate, c.Bitrate);
        EXPECT_EQ(info.Seconds, c.Seconds);
        EXPECT_STREQ(info.TimeText, c.TimeText);
        EXPECT_EQ(info.FileSize, int(c.Data.size()));
    }
}

namespace {

// Frame headers and the lengths of their frames, worked out by hand (no padding).
const FrameKind Mpeg1At64{{0xFF, 0xFB, 0x50, 0x00}, 208};
const FrameKind Mpeg1At112{{0xFF, 0xFB, 0x80, 0x00}, 365};
const FrameKind Mpeg1At160{{0xFF, 0xFB, 0xA0, 0x00}, 522};
const FrameKind Mpeg1At128At48k{{0xFF, 0xFB, 0x94, 0x00}, 384};
const FrameKind Mpeg2At144{{0xFF, 0xF3, 0xD0, 0x00}, 470}; // 22.05 kHz

void Put32(Bytes& to, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        to[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A header frame of a stereo MPEG 1 stream: "Xing" or "Info" after the 32 bytes of side information,
// with both counts (flags 3), only the frame count (flags 1) or none.
Bytes XingFrame(const FrameKind& kind, const char* magic, uint32_t flags, uint32_t frames, uint32_t bytes) {
    Bytes f = Frames(kind, 1);
    std::copy_n(magic, 4, f.begin() + 36);
    Put32(f, 40, flags);
    size_t at = 44;
    if (flags & 1) {
        Put32(f, at, frames);
        at += 4;
    }
    if (flags & 2)
        Put32(f, at, bytes);
    return f;
}

Bytes VbriFrame(const FrameKind& kind, uint32_t frames, uint32_t bytes) {
    Bytes f = Frames(kind, 1);
    std::copy_n("VBRI", 4, f.begin() + 36);
    Put32(f, 46, bytes);
    Put32(f, 50, frames);
    return f;
}

// Leading junk: `size` bytes without 0xFF, with a chance MPEG 2 header at `chanceAt`.
Bytes Junk(size_t size, size_t chanceAt) {
    Bytes junk(size, 0x11);
    std::copy(Mpeg2At144.Header.begin(), Mpeg2At144.Header.end(), junk.begin() + long(chanceAt));
    return junk;
}

} // namespace

// The header frame is no audio, a byte count in it is the stream's, "Info" means the frames' bitrate,
// and the length comes from the frame count. Durations: 1152 samples a frame at 44.1 kHz.
TEST(ReadTrackInfo, TakesBitrateAndLengthFromTheVbrHeader) {
    ScratchFolder dir;
    const Bytes mixed = Join({Frames(Mpeg1At64, 50), Frames(Mpeg1At128, 50)}); // 31,250 bytes in 2.61 s
    const TimingCase cases[] = {
        // 115 frames are 3.004 s; counting the header frame gave 129.
        {"info, 3 s at 128",
         Join({XingFrame(Mpeg1At128, "Info", 3, 115, 116 * 417), Frames(Mpeg1At128, 115)}), 128, 3, "0:03"},
        // The frames' bitrate, not that of the header frame or of what the file holds.
        {"info at 160 behind a 128 header frame, cut short, frames only",
         Join({XingFrame(Mpeg1At128, "Info", 1, 2000, 0), Frames(Mpeg1At160, 10)}), 160, 52, "0:52"},
        {"info of a lone header frame", XingFrame(Mpeg1At128, "Info", 3, 2000, 2001 * 417), 128, 52, "0:52"},
        // 31,250 bytes * 8 / 2.612 s = 95.7 kbit/s; with the header frame it would be 97.
        {"xing with both counts", Join({XingFrame(Mpeg1At128, "Xing", 3, 100, 31'250 + 417), mixed}), 96, 2,
         "0:02"},
        {"xing with the frame count only", Join({XingFrame(Mpeg1At128, "Xing", 1, 100, 0), mixed}), 96, 2,
         "0:02"},
        // The count is used, not the file's bytes: 10,000 frames were 261 s, the file holds 20.
        {"xing, audio cut short",
         Join({XingFrame(Mpeg1At128, "Xing", 3, 10'000, 10'001 * 417), Frames(Mpeg1At128, 20)}), 128, 261,
         "4:21"},
        // A count no frame mix can give is not believed; the file's bytes are.
        {"xing with an impossible byte count",
         Join({XingFrame(Mpeg1At128, "Xing", 3, 100, 4'000'000'000), mixed}), 96, 2, "0:02"},
        // 40 frames of 522 bytes over 1.045 s; with the header frame it would be 163.
        {"vbri", Join({VbriFrame(Mpeg1At128, 40, 40 * 522 + 417), Frames(Mpeg1At160, 40)}), 160, 1, "0:01"},
        {"vbri, audio cut short",
         Join({VbriFrame(Mpeg1At128, 4000, 4000 * 522 + 417), Frames(Mpeg1At160, 3)}), 160, 104, "1:44"},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write("vbr.mp3", c.Data);
        TTrackInfo info = MarkedTrackInfo();
        EXPECT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_EQ(info.Bitrate, c.Bitrate);
        EXPECT_EQ(info.Seconds, c.Seconds);
        EXPECT_STREQ(info.TimeText, c.TimeText);
    }
}

TEST(ReadTrackInfo, LeavesTagsOutOfTheAverageBitrate) {
    ScratchFolder dir;
    Id3v1 t;
    t.Song = "tagged";
    // 100 frames of 417 bytes after a 20,000-byte ID3v2 tag and before an ID3v1 tag: 128 kbit/s exactly.
    const Bytes data = Join({Id3v2Filler(20'000), XingFrame(Mpeg1At128, "Xing", 1, 100, 0),
                             Frames(Mpeg1At128, 100), Id3v1Bytes(t)});
    const std::string path = dir.Write("tagged.mp3", data);
    TTrackInfo info{};
    ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiTagFound);
    EXPECT_EQ(info.Bitrate, 128);
    EXPECT_STREQ(info.TimeText, "0:02");
    EXPECT_STREQ(info.SongName, "tagged");
}

// A header is confirmed by a VBR header in its frame or by a header of the same stream where its frame
// ends; a confirmed one wins over a chance header in leading junk, and without one the first valid counts.
TEST(ReadTrackInfo, PrefersAConfirmedHeaderToAChanceOneInLeadingJunk) {
    ScratchFolder dir;
    // 72,238 frames are 1887 s; 208 bytes a frame are 64 kbit/s.
    const Bytes xing = XingFrame(Mpeg1At64, "Xing", 3, 72'238, 72'239 * 208);
    // Where the frame ends a header, but of another sampling rate.
    const Bytes strayNext = Join({Frames(Mpeg1At128, 1), Mpeg1At128At48k.Header});
    const TimingCase cases[] = {
        {"junk, then a xing frame", Join({Junk(3000, 100), xing, Frames(Mpeg1At64, 30)}), 64, 1887, "31:27"},
        {"junk across blocks, then a xing frame", Join({Junk(9000, 4094), xing}), 64, 1887, "31:27"},
        // 30,000 bytes at 16,000 a second.
        {"junk, then frames", FileBytes(30'000, Join({Junk(3000, 0), Frames(Mpeg1At128, 40)}), {}), 128, 1,
         "0:01"},
        {"a neighbour of another stream confirms nothing",
         FileBytes(30'000, Join({strayNext, Bytes(600, 0), Frames(Mpeg1At112, 40)}), {}), 112, 2, "0:02"},
        // Nothing confirmed: the first valid header, 144 kbit/s = 18,000 bytes a second.
        {"junk, then a lone frame", FileBytes(40'000, Join({Junk(3000, 10), Frames(Mpeg1At128, 1)}), {}), 144,
         2, "0:02"},
        {"a lone frame", Frames(Mpeg1At128, 1), 128, 0, "0:00"},
        {"a lone frame and a tag", Join({Frames(Mpeg1At128, 1), Id3v1Bytes({})}), 128, 0, "0:00"},
        // The scan looks only so far past the first valid header, so junk files stay fast.
        {"frames far behind a chance header", Join({Junk(1'000'000, 0), Frames(Mpeg1At128, 50)}), 144, 56,
         "0:56"},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write("junk.mp3", c.Data);
        TTrackInfo info = MarkedTrackInfo();
        ReadTrackInfo(info, path.c_str());
        EXPECT_EQ(info.Bitrate, c.Bitrate);
        EXPECT_EQ(info.Seconds, c.Seconds);
        EXPECT_STREQ(info.TimeText, c.TimeText);
    }
}

TEST(ReadTrackInfo, NeverKeepsThePreviousFilesBitrate) {
    ScratchFolder dir;
    const std::string good = dir.Write("good.mp3", FileBytes(16'000, {}, Mpeg1At128.Header));
    const std::string bad = dir.Write("bad.mp3", FileBytes(16'000, {}, {0xFF, 0xFB, 0xF0, 0x00}));
    TTrackInfo info{};
    ASSERT_EQ(ReadTrackInfo(info, good.c_str()), tiNoTag);
    ASSERT_EQ(info.Bitrate, 128);
    ASSERT_EQ(ReadTrackInfo(info, bad.c_str()), tiNoTag);
    EXPECT_EQ(info.Bitrate, 0);
    EXPECT_EQ(info.Seconds, 0);
    EXPECT_STREQ(info.TimeText, "0:00");
}

TEST(ReadTrackInfo, SkipsALeadingId3v2TagWhoseBytesLookLikeFrames) {
    ScratchFolder dir;
    // The tag body is full of FF FB pairs; the real header after it says 112 kbit/s.
    for (bool footer : {false, true}) {
        for (uint32_t body : {100u, 5000u, 70000u}) {
            SCOPED_TRACE(testing::Message() << body << (footer ? " with footer" : ""));
            const Bytes tag = Id3v2Filler(body, footer);
            const std::string path = dir.Write("v2.mp3", FileBytes(tag.size() + 14'000, tag, Header112Crc));
            TTrackInfo info{};
            ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
            EXPECT_EQ(info.Bitrate, 112);
        }
    }
}

TEST(ReadTrackInfo, FindsHeadersAcrossReadBlocks) {
    ScratchFolder dir;
    // Headers straddling, starting at and just after a 4 KiB boundary, behind filler without 0xFF.
    for (size_t at : {4093u, 4094u, 4095u, 4096u, 4097u, 8190u, 100'000u}) {
        SCOPED_TRACE(at);
        const std::string path =
            dir.Write("far.mp3", FileBytes(at + 20'000, Bytes(at, 0x11), Mpeg1At128.Header));
        TTrackInfo info{};
        ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_EQ(info.Bitrate, 128);
    }
    // A lone 0xFF at the very end of a block, then a valid header in the next one.
    Bytes lead(4095, 0x11);
    lead.push_back(0xFF);
    const std::string path = dir.Write("edge.mp3", FileBytes(30'000, lead, Header112Crc));
    TTrackInfo info{};
    ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
    EXPECT_EQ(info.Bitrate, 112);
}

TEST(ReadTrackInfo, ReadsTheId3v1TagFields) {
    ScratchFolder dir;
    Id3v1 t;
    t.Song = std::string(30, 'S');
    t.Artist = "Song" + std::string(26, ' ');
    t.Album = "Album";
    t.Year = "1997";
    t.Comment = "100% %s %d";
    t.Genre = 17;
    const std::string path = dir.Write("tagged.mp3", FileBytes(16'128, {}, Mpeg1At128.Header, Id3v1Bytes(t)));

    TTrackInfo info = MarkedTrackInfo();
    ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiTagFound);
    EXPECT_EQ(FieldsOf(info), (TagFields{std::string(30, 'S'), "Song" + std::string(26, ' '), "Album", "1997",
                                         "100% %s %d", 17}));
    EXPECT_STREQ(info.GenreName, "Rock");
    EXPECT_EQ(info.Seconds, 1); // the tag counts towards the size
}

TEST(ReadTrackInfo, MapsGenreBytes) {
    ScratchFolder dir;
    struct Case {
        uint8_t Byte;
        int Index;
        const char* Name;
    } cases[] = {{0, 0, "Blues"}, {14, 14, "R&&B"}, {43, 43, "Punk"}, {44, 44, ""},
                 {127, 127, ""},  {128, -128, ""},  {255, -1, ""}};
    for (const Case& c : cases) {
        Id3v1 t;
        t.Genre = c.Byte;
        const std::string path = dir.Write("g.mp3", FileBytes(1000, {}, {}, Id3v1Bytes(t)));
        TTrackInfo info = MarkedTrackInfo();
        ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiTagFound);
        EXPECT_EQ(info.GenreIndex, c.Index);
        EXPECT_STREQ(info.GenreName, c.Name);
    }
}

TEST(ReadTrackInfo, LeavesTagFieldsAloneWithoutATag) {
    ScratchFolder dir;
    Id3v1 t;
    t.Song = "lower";
    struct Case {
        const char* Name;
        Bytes Data;
    } cases[] = {
        {"no tag", FileBytes(2000, {}, Mpeg1At128.Header)},
        {"lower-case magic", FileBytes(2000, {}, Mpeg1At128.Header, Id3v1Bytes(t, "tag"))},
        {"shorter than a tag", FileBytes(100, {'T', 'A', 'G'}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write("f.mp3", c.Data);
        TTrackInfo info = MarkedTrackInfo();
        ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_STREQ(info.SongName, "old song");
        EXPECT_STREQ(info.Year, "1900");
        EXPECT_EQ(info.GenreIndex, 99);
        EXPECT_STREQ(info.GenreName, "old genre");
    }
}

TEST(ReadTrackInfo, ChangesNothingWhenTheFileCannotBeRead) {
    ScratchFolder dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.File("missing.mp3"), dir.Path(), fifo}) {
        SCOPED_TRACE(path);
        TTrackInfo info = MarkedTrackInfo();
        const TTrackInfo before = info;
        EXPECT_EQ(ReadTrackInfo(info, path.c_str()), tiCannotOpen);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    }
}

TEST(GenreNames, HoldTheStandardFirstFortyFour) {
    EXPECT_STREQ(GenreNames[0], "Blues");
    EXPECT_STREQ(GenreNames[14], "R&&B");
    EXPECT_STREQ(GenreNames[17], "Rock");
    EXPECT_STREQ(GenreNames[40], "AlternRock");
    EXPECT_STREQ(GenreNames[43], "Punk");
    for (const auto& name : GenreNames)
        EXPECT_LT(std::strlen(name), sizeof(TTrackInfo{}.GenreName));
}
