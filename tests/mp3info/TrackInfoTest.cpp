#include "mp3info/TrackInfo.h"

#include "Mp3Fixture.h"

#include <sys/stat.h>

#include <cstring>

namespace {

const Bytes Header128{0xFF, 0xFB, 0x90, 0x00};
const Bytes Header112Crc{0xFF, 0xFA, 0x80, 0x00};

// A record whose every field holds a marker, to see what the reader writes and what it leaves.
TTrackInfo Marked() {
    TTrackInfo info;
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.SongName, "old song");
    std::strcpy(info.Artist, "old artist");
    std::strcpy(info.Album, "old album");
    std::strcpy(info.Year, "1900");
    std::strcpy(info.Comments, "old comment");
    std::strcpy(info.GenreName, "old genre");
    info.GenreIndex = 99;
    info.Bitrate = 64;
    info.Seconds = 7;
    info.FileSize = 7;
    std::strcpy(info.TimeText, "9:99");
    return info;
}

struct TimingCase {
    const char* Name;
    Bytes Data;
    int Bitrate, Seconds;
    const char* TimeText;
};

} // namespace

TEST(ReadTrackInfo, ComputesBitrateAndTimeFromTheFirstValidHeader) {
    TempDir dir;
    Bytes xing(300'000, 0); // a Xing header in the first frame: 1000 frames of 1152 samples at 44.1 kHz
    std::copy(Header128.begin(), Header128.end(), xing.begin());
    const Bytes xingTail{'X', 'i', 'n', 'g', 0, 0, 0, 1, 0, 0, 0x03, 0xE8};
    std::copy(xingTail.begin(), xingTail.end(), xing.begin() + 36);

    const TimingCase cases[] = {
        {"cbr128", FileBytes(4'000'000, {}, Header128), 128, 250, "4:10"},
        {"cbr112", FileBytes(1'000'000, {}, Header112Crc), 112, 71, "1:11"},
        {"padding", FileBytes(1'600'000, {}, {0xFF, 0xFB, 0x92, 0x00}), 128, 100, "1:40"},
        {"mpeg2", FileBytes(80'000, {1, 2, 3}, {0xFF, 0xF3, 0x10, 0x00}), 8, 80, "1:20"},
        {"long", FileBytes(72'000'000, {}, Header128), 128, 4500, "75:00"},
        // 0xFF 0xF0 is a sync with a reserved layer: passed over, the real header later is taken.
        {"false sync", FileBytes(160'000, {0x00, 0xFF, 0xF0, 0x11}, Header128), 128, 10, "0:10"},
        {"no header", FileBytes(5'000, {}, {}), 0, 0, "0:00"},
        {"empty", {}, 0, 0, "0:00"},
        {"xing", xing, 92, 26, "0:26"}, // 300,000 bytes over 26.12 s
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write(c.Name, c.Data);
        TTrackInfo info = Marked();
        EXPECT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_EQ(info.Bitrate, c.Bitrate);
        EXPECT_EQ(info.Seconds, c.Seconds);
        EXPECT_STREQ(info.TimeText, c.TimeText);
        EXPECT_EQ(info.FileSize, int(c.Data.size()));
    }
}

TEST(ReadTrackInfo, NeverKeepsThePreviousFilesBitrate) {
    TempDir dir;
    const std::string good = dir.Write("good.mp3", FileBytes(16'000, {}, Header128));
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
    TempDir dir;
    // The tag body is full of FF FB pairs; the real header after it says 112 kbit/s.
    for (bool footer : {false, true}) {
        for (uint32_t body : {100u, 5000u, 70000u}) {
            SCOPED_TRACE(testing::Message() << body << (footer ? " with footer" : ""));
            const Bytes tag = Id3v2Bytes(body, footer);
            const std::string path = dir.Write("v2.mp3", FileBytes(tag.size() + 14'000, tag, Header112Crc));
            TTrackInfo info{};
            ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
            EXPECT_EQ(info.Bitrate, 112);
        }
    }
}

TEST(ReadTrackInfo, FindsHeadersAcrossReadBlocks) {
    TempDir dir;
    // Headers straddling, starting at and just after a 4 KiB boundary, behind filler without 0xFF.
    for (size_t at : {4093u, 4094u, 4095u, 4096u, 4097u, 8190u, 100'000u}) {
        SCOPED_TRACE(at);
        const std::string path = dir.Write("far.mp3", FileBytes(at + 20'000, Bytes(at, 0x11), Header128));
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
    TempDir dir;
    Id3v1 t;
    t.Song = std::string(30, 'S');
    t.Artist = "Song" + std::string(26, ' ');
    t.Album = "Album";
    t.Year = "1997";
    t.Comment = "100% %s %d";
    t.Genre = 17;
    const std::string path = dir.Write("tagged.mp3", FileBytes(16'128, {}, Header128, TagBytes(t)));

    TTrackInfo info = Marked();
    ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiTagFound);
    EXPECT_EQ(std::string(info.SongName), std::string(30, 'S'));
    EXPECT_EQ(std::string(info.Artist), "Song" + std::string(26, ' '));
    EXPECT_STREQ(info.Album, "Album");
    EXPECT_STREQ(info.Year, "1997");
    EXPECT_STREQ(info.Comments, "100% %s %d");
    EXPECT_EQ(info.GenreIndex, 17);
    EXPECT_STREQ(info.GenreName, "Rock");
    EXPECT_EQ(info.Seconds, 1); // the tag counts towards the size
}

TEST(ReadTrackInfo, MapsGenreBytes) {
    TempDir dir;
    struct Case {
        uint8_t Byte;
        int Index;
        const char* Name;
    } cases[] = {{0, 0, "Blues"}, {14, 14, "R&&B"}, {43, 43, "Punk"}, {44, 44, ""},
                 {127, 127, ""},  {128, -128, ""},  {255, -1, ""}};
    for (const Case& c : cases) {
        Id3v1 t;
        t.Genre = c.Byte;
        const std::string path = dir.Write("g.mp3", FileBytes(1000, {}, {}, TagBytes(t)));
        TTrackInfo info = Marked();
        ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiTagFound);
        EXPECT_EQ(info.GenreIndex, c.Index);
        EXPECT_STREQ(info.GenreName, c.Name);
    }
}

TEST(ReadTrackInfo, LeavesTagFieldsAloneWithoutATag) {
    TempDir dir;
    Id3v1 t;
    t.Song = "lower";
    struct Case {
        const char* Name;
        Bytes Data;
    } cases[] = {
        {"no tag", FileBytes(2000, {}, Header128)},
        {"lower-case magic", FileBytes(2000, {}, Header128, TagBytes(t, "tag"))},
        {"shorter than a tag", FileBytes(100, {'T', 'A', 'G'}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write("f.mp3", c.Data);
        TTrackInfo info = Marked();
        ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_STREQ(info.SongName, "old song");
        EXPECT_STREQ(info.Year, "1900");
        EXPECT_EQ(info.GenreIndex, 99);
        EXPECT_STREQ(info.GenreName, "old genre");
    }
}

TEST(ReadTrackInfo, ChangesNothingWhenTheFileCannotBeRead) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.File("missing.mp3"), dir.Path.string(), fifo}) {
        SCOPED_TRACE(path);
        TTrackInfo info = Marked();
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
