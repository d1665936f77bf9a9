// The whole texts and the cover: every version, several values, the fields beyond ID3v1's, and a
// picture told without its image being read.
#include "mp3info/Id3v2.h"
#include "mp3info/TrackInfo.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// At 44 bytes this is longer than the 30 an ID3v1 field holds, so a text cut to that size ends in
// "beyon" and cannot pass for the whole one.
const std::string LongTitle = "A very long modern title beyond thirty bytes";

// Builds an APIC body: encoding byte 0 (Latin-1), MIME type and zero, picture type, description
// and zero, then the image as one repeated byte. One zero ends the description because the
// encoding is Latin-1; UTF-16 would take two. With "image/jpeg" and no description the image
// starts at byte 14.
Bytes Picture(std::string_view mime, uint8_t type, std::string_view description, size_t image, uint8_t fill) {
    Bytes body{0};
    body.insert(body.end(), mime.begin(), mime.end());
    body.push_back(0);
    body.push_back(type);
    body.insert(body.end(), description.begin(), description.end());
    body.push_back(0);
    body.insert(body.end(), image, fill);
    return body;
}

Bytes Mp3With(const Bytes& id3v2, const Bytes& id3v1 = {}) {
    return Mp3Bytes(id3v2, 16'000, id3v1);
}

} // namespace

TEST(TrackTags, ReadsEveryFieldWholeInEveryVersion) {
    ScratchFolder dir;
    struct Ids {
        int Version;
        // Paired by position with the texts below, so both lists must keep the same order and
        // length. The year's id is TYER in 2.3 but TDRC in 2.4.
        std::vector<const char*> Id; // title, artist, album, album artist, year, track, disc, genre
    } versions[] = {
        {2, {"TT2", "TP1", "TAL", "TP2", "TYE", "TRK", "TPA", "TCO"}},
        {3, {"TIT2", "TPE1", "TALB", "TPE2", "TYER", "TRCK", "TPOS", "TCON"}},
        {4, {"TIT2", "TPE1", "TALB", "TPE2", "TDRC", "TRCK", "TPOS", "TCON"}},
    };
    const std::vector<std::string> texts{LongTitle,
                                         "Caf\xC3\xA9 \xE2\x98\x83",
                                         "An album of more than thirty bytes",
                                         "Various",
                                         "2004-05-01",
                                         "3/12",
                                         "1/2",
                                         "(17)"};
    for (const Ids& v : versions) {
        // UTF-8 and UTF-16 without a byte order mark belong to 2.4, yet 2.2 and 2.3 tags get them
        // here too: the reader has to go by the encoding byte, not by the version.
        for (Id3v2Encoding form : {Id3v2Encoding::Utf16LeBom, Id3v2Encoding::Utf16Be, Id3v2Encoding::Utf8}) {
            SCOPED_TRACE(testing::Message() << "2." << v.Version << " form " << int(form));
            Id3v2Tag tag{v.Version, {}};
            for (size_t i = 0; i < texts.size(); ++i)
                tag.Frames.push_back({v.Id[i], TextBody(form, texts[i])});
            tag.Frames.push_back(
                {v.Version == 2 ? "COM" : "COMM", CommentBody(form, "", "A comment, whole")});
            // Unsynchronisation splits a byte order mark FF FE with a zero byte, so the 2.2 and
            // 2.3 tags also check that the zero is taken out again. GivesTheCoversBytes sets the
            // flag on a 2.4 tag.
            tag.Unsynchronise = v.Version != 4;
            const std::string path = dir.Write("whole.mp3", Mp3With(Id3v2Bytes(tag)));
            TTrackInfo info{};
            TrackTags tags;
            ASSERT_EQ(ReadShownTrackInfo(info, path.c_str(), &tags), tiTagFound);
            EXPECT_EQ(tags[TagField::Title], LongTitle);
            EXPECT_EQ(tags[TagField::Artist], texts[1]);
            EXPECT_EQ(tags[TagField::Album], texts[2]);
            EXPECT_EQ(tags[TagField::AlbumArtist], "Various");
            EXPECT_EQ(tags[TagField::Year], "2004-05-01");
            EXPECT_EQ(tags[TagField::Track], "3/12");
            EXPECT_EQ(tags[TagField::Disc], "1/2");
            EXPECT_EQ(tags[TagField::Genre], "Rock");
            EXPECT_EQ(tags[TagField::Comment], "A comment, whole");
            EXPECT_EQ(tags.Id3v2Version, v.Version);
            EXPECT_FALSE(tags.HasId3v1);
            // The record keeps its 30 bytes.
            EXPECT_EQ(std::string(info.SongName), LongTitle.substr(0, 30));
        }
    }
}

TEST(TrackTags, JoinsTheSeveralValuesOfA24FrameAndNamesGenres) {
    struct Case {
        const char* Name;
        int Version;
        // The first byte is the encoding: 0 Latin-1, 1 UTF-16 with a byte order mark, 3 UTF-8. In
        // the UTF-16 list the zero high byte of 'A' touches the two-byte separator, so the
        // separator must be sought in whole 16-bit units; a bytewise search would match one byte
        // early. A closing zero adds no empty value.
        Bytes Body;
        std::string Artist;
    } cases[] = {
        {"2.4 list", 4, {3, 'O', 'n', 'e', 0, 'T', 'w', 'o'}, "One; Two"},
        {"2.4 list, closed", 4, {3, 'O', 'n', 'e', 0, 'T', 'w', 'o', 0}, "One; Two"},
        {"2.4 UTF-16 list", 4, {1, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'B', 0}, "A; B"},
        {"2.3 keeps its first", 3, {0, 'O', 'n', 'e', 0, 'T', 'w', 'o'}, "One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadId3v2Texts(Id3v2Bytes({c.Version, {{"TPE1", c.Body}}}), Id3v2Want::All).Artist,
                  c.Artist);
    }
    // A number within the genre list becomes its name, bare or in parentheses, and text after the
    // parentheses is shown instead of the number. 200 is beyond the list, so "(200)" stays as
    // stored. A doubled opening parenthesis stands for a literal one, which is why "((Parens))"
    // loses just its first character.
    const struct {
        const char* Stored;
        const char* Shown;
    } genres[] = {{"(17)", "Rock"},
                  {"17", "Rock"},
                  {"(14)R&B", "R&B"},
                  {"Synthpop", "Synthpop"},
                  {"(200)", "(200)"},
                  {"(200)Shoegaze", "Shoegaze"},
                  {"17; Pop", "Rock; Pop"},
                  {"((Parens))", "(Parens))"},
                  {"", ""}};
    for (const auto& g : genres)
        EXPECT_EQ(Id3v2GenreName(g.Stored), g.Shown) << g.Stored;
}

TEST(TrackTags, FindsTheFrontCoverWithoutReadingAnyImage) {
    struct Case {
        const char* Name;
        int Version;
        std::vector<Id3v2Frame> Frames;
        Id3v2Picture Expected;
    } cases[] = {
        {"one picture",
         4,
         {{"APIC", Picture("image/jpeg", 3, "", 20'000, 0xD8)}},
         {true, 3, "image/jpeg", 20'000}},
        {"the front cover after another",
         3,
         {{"APIC", Picture("image/png", 0, "other", 500, 1)},
          {"APIC", Picture("image/jpeg", 3, "front", 900, 2)}},
         {true, 3, "image/jpeg", 900}},
        {"no front cover: the first",
         3,
         {{"APIC", Picture("image/png", 4, "", 500, 1)}, {"APIC", Picture("image/gif", 5, "", 600, 2)}},
         {true, 4, "image/png", 500}},
        {"2.2 PIC",
         2,
         {{"PIC", Join({{0, 'J', 'P', 'G', 3, 0}, Bytes(321, 7)})}},
         {true, 3, "image/jpeg", 321}},
        {"none", 4, {{"TPE1", TextBody(Id3v2Encoding::Utf8, "a")}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Id3v2Tag tag{c.Version, c.Frames};
        // The title comes after the pictures, so it is found only if the reader steps over each
        // image by the frame's size.
        tag.Frames.push_back({c.Version == 2 ? "TT2" : "TIT2", TextBody(Id3v2Encoding::Latin1, "after")});
        const Bytes bytes = Id3v2Bytes(tag);
        // The fetch notes every byte asked for: an image's bytes never are.
        std::vector<bool> asked(bytes.size());
        // Returns fewer bytes than asked for near the tag's end and none beyond it. The end check
        // has to come first, or all.size() - at would wrap around.
        const Id3v2Fetch fetch = [&](size_t at, size_t n) {
            const std::span<const uint8_t> all(bytes);
            if (at >= all.size())
                return std::span<const uint8_t>{};
            const auto part = all.subspan(at, std::min(n, all.size() - at));
            std::fill(asked.begin() + ptrdiff_t(at), asked.begin() + ptrdiff_t(at + part.size()), true);
            return part;
        };
        const Id3v2Texts texts = ReadId3v2Texts(fetch, Id3v2Want::All);
        EXPECT_EQ(texts.Picture, c.Expected);
        EXPECT_EQ(texts.Title, "after");
        const size_t read = size_t(std::count(asked.begin(), asked.end(), true));
        // A byte asked for twice counts once. The limit is the tag without the expected image plus
        // 3,000 bytes of slack; for the 20,000-byte image the check below is tighter, under 2,200
        // bytes of a tag of more than 20,000.
        EXPECT_LT(read, bytes.size() - c.Expected.Bytes + 3000 + 1) << "bytes asked for";
        if (c.Expected.Bytes >= 20'000) {
            EXPECT_LT(read, 2200u);
        }
    }
}

TEST(TrackTags, GivesTheCoversBytes) {
    ScratchFolder dir;
    Bytes image(30'000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    // The pattern has 0xFF of its own, first at i = 73 (511 mod 256), but 0x06 follows it, which
    // needs no inserted zero. FF E0 does, so without this pair both rounds would store the same
    // image bytes.
    image[0] = 0xFF; // unsynchronisation has something to do
    image[1] = 0xE0;
    for (const bool unsynchronised : {false, true}) {
        SCOPED_TRACE(unsynchronised);
        Bytes body = Picture("image/jpeg", 3, "", 0, 0);
        body.insert(body.end(), image.begin(), image.end());
        Id3v2Tag tag{4, {{"APIC", Picture("image/png", 0, "", 10, 1)}, {"APIC", body}}};
        tag.Unsynchronise = unsynchronised;
        const std::string path = dir.Write("cover.mp3", Mp3With(Id3v2Bytes(tag)));
        std::string mime, bytes;
        ASSERT_TRUE(ReadTagPicture(path.c_str(), mime, bytes));
        EXPECT_EQ(mime, "image/jpeg");
        EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), image);
    }
    std::string mime, bytes;
    EXPECT_FALSE(ReadTagPicture(dir.Write("none.mp3", Mp3With(Id3v2TitleTag(4, "t"))).c_str(), mime, bytes));
    EXPECT_FALSE(ReadTagPicture(dir.File("missing.mp3").c_str(), mime, bytes));
}

TEST(TrackTags, AnId3v1TagAloneReadsAsEver) {
    ScratchFolder dir;
    Bytes v1 = Id3v1Bytes({.Song = "Song",
                           .Artist = "Artist",
                           .Album = "Album",
                           .Year = "1999",
                           .Comment = "Comment",
                           .Genre = 17});
    // The comment field takes bytes 97 to 126 of the 128. A zero at 125 followed by a nonzero byte
    // marks the latter as the track number; the seven letters of "Comment" end well before, so
    // neither write cuts the text.
    v1[125] = 0;
    v1[126] = 7; // ID3v1.1 track
    const std::string path = dir.Write("v1.mp3", Mp3With({}, v1));
    TTrackInfo shown{}, plain{};
    TrackTags tags;
    ASSERT_EQ(ReadShownTrackInfo(shown, path.c_str(), &tags), tiTagFound);
    ASSERT_EQ(ReadTrackInfo(plain, path.c_str()), tiTagFound);
    EXPECT_EQ(std::memcmp(&shown, &plain, sizeof shown), 0);
    TrackTags expected;
    // The order is that of TagField. The two empty texts are the album artist and the disc, for
    // which ID3v1 has no field.
    expected.Texts = {"Song", "Artist", "Album", "", "1999", "7", "", "Rock", "Comment"};
    expected.HasId3v1 = true;
    EXPECT_EQ(tags, expected);

    // With an ID3v2 tag too, its texts win and the ID3v1 tag fills the rest.
    const std::string both = dir.Write("both.mp3", Mp3With(Id3v2TitleTag(3, LongTitle), v1));
    // The same tags object is passed again, so the comparison also shows that nothing stale from
    // the first file remains in it.
    ASSERT_EQ(ReadShownTrackInfo(shown, both.c_str(), &tags), tiTagFound);
    expected.Texts[0] = LongTitle;
    expected.Id3v2Version = 3;
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(NowPlayingTitle(both, tags, tiTagFound), LongTitle);
}
