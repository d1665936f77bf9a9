/*
 * Checks how ID3v2 tags become text, first on bytes in memory and then through MP3 files on disk.
 * The in-memory tests turn frames into a tag with Id3v2Bytes and hand it to ReadId3v2Texts, which
 * gives UTF-8 texts and a Complete mark saying whether more bytes could still add anything. A
 * table of TCON forms then pins down the genre numbers. The file tests call ReadShownTrackInfo on
 * a record already filled with marker values, so a field left alone can be told from one that was
 * emptied.
 */
#include "mp3info/Id3v2.h"
#include "mp3info/TrackInfo.h"

#include "TrackInfoChecks.h"
#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tag in a buffer of exactly its size, so a read past it is a sanitizer error.
Id3v2Texts Read(const Bytes& tag) {
    return ReadId3v2Texts(tag);
}

// A tag holding all six texts in one form.
Id3v2Tag AllTexts(int version, Id3v2Encoding form, const std::string& text) {
    // Title, artist, album and comment each start with their own letter, so two fields swapped by
    // the reader would show. The genre is expected back as the raw (17), since turning it into a
    // number is the work of Id3v2GenreIndex.
    const Id3v2Ids id = Id3v2IdsOf(version);
    return {version,
            {{id.Title, TextBody(form, "T " + text)},
             {id.Artist, TextBody(form, "A " + text)},
             {id.Album, TextBody(form, "L " + text)},
             {id.Year, TextBody(form, "1999")},
             {id.Comment, CommentBody(form, "", "C " + text)},
             {id.Genre, TextBody(form, "(17)")}}};
}

void ExpectAllTexts(const Id3v2Texts& texts, const std::string& text) {
    EXPECT_EQ(texts.Title, "T " + text);
    EXPECT_EQ(texts.Artist, "A " + text);
    EXPECT_EQ(texts.Album, "L " + text);
    EXPECT_EQ(texts.Year, "1999");
    EXPECT_EQ(texts.Comment, "C " + text);
    EXPECT_EQ(texts.Genre, "(17)");
    EXPECT_TRUE(texts.Complete);
}

// Written as UTF-8 because that is what the reader returns. Stored as Latin-1, the pair 0xFF 0xE0
// is one that unsynchronisation splits with a zero byte.
const char* const Latin1Text = "D\xC3\xA9j\xC3\xA0 \xC3\xBF\xC3\xA0"; // "Déjà ÿà": 0xFF 0xE0 in Latin-1
// Has a character for each length of UTF-8 sequence: C is one byte, é two, the snowman three and
// the clef four. In UTF-16 the clef, U+1D11E, takes the surrogate pair D834 DD1E.
const char* const WideText = "Caf\xC3\xA9 \xE2\x98\x83 \xF0\x9D\x84\x9E \xC3\xBF"; // "Café ☃ 𝄞 ÿ"

// Five forms for four encoding bytes: both UTF-16 forms with a byte order mark are stored under 1,
// and only the mark tells them apart.
const Id3v2Encoding Forms[] = {Id3v2Encoding::Latin1, Id3v2Encoding::Utf16LeBom, Id3v2Encoding::Utf16BeBom,
                               Id3v2Encoding::Utf16Be, Id3v2Encoding::Utf8};

} // namespace

TEST(ReadId3v2Texts, ReadsEveryVersionInEveryEncoding) {
    for (int version : {2, 3, 4}) {
        for (Id3v2Encoding form : Forms) {
            // Latin-1 cannot hold the snowman or the clef, so it gets a text of its own. ID3v2.2
            // and 2.3 define only encodings 0 and 1, but the reader is expected to take 2 and 3
            // there as well.
            const std::string text = form == Id3v2Encoding::Latin1 ? Latin1Text : WideText;
            SCOPED_TRACE(testing::Message() << "2." << version << " encoding " << int(form));
            ExpectAllTexts(Read(Id3v2Bytes(AllTexts(version, form, text))), text);
        }
    }
}

TEST(ReadId3v2Texts, UndoesUnsynchronisation) {
    struct Case {
        const char* Name;
        int Version;
        bool TagFlag;
        uint8_t FrameFlag;
    } cases[] = {
        {"2.2 whole tag", 2, true, 0},
        {"2.3 whole tag", 3, true, 0},
        {"2.4 frame flag", 4, false, 0x02},
        {"2.4 tag flag", 4, true, 0},
    };
    for (const Case& c : cases) {
        for (Id3v2Encoding form :
             {Id3v2Encoding::Latin1,
              Id3v2Encoding::Utf16LeBom}) { // 0xFF 0xE0 in the text, 0xFF 0xFE in the mark
            SCOPED_TRACE(testing::Message() << c.Name << " encoding " << int(form));
            const std::string text = form == Id3v2Encoding::Latin1 ? Latin1Text : WideText;
            Id3v2Tag tag = AllTexts(c.Version, form, text);
            tag.Unsynchronise = c.TagFlag;
            for (Id3v2Frame& f : tag.Frames)
                f.Format = c.FrameFlag;
            const Bytes bytes = Id3v2Bytes(tag);
            // Compares with the same tag built without the flags. Had no byte gone in, reading it
            // back would pass without anything being undone; here 0xFF 0xE0 in a Latin-1 text is
            // stored as 0xFF 0x00 0xE0.
            ASSERT_GT(bytes.size(), Id3v2Bytes(AllTexts(c.Version, form, text)).size()); // zero bytes went in
            ExpectAllTexts(Read(bytes), text);
        }
    }
}

TEST(ReadId3v2Texts, SkipsExtendedHeaders) {
    struct Case {
        const char* Name;
        int Version;
        // The stored size follows the version's rule: 2.3 leaves its own four bytes out, so 6
        // means ten bytes in all and 10 means fourteen, while 2.4 counts the whole header, so 6
        // and 12 are the full lengths. Taking one rule for the other puts the first frame four
        // bytes off.
        Bytes Extended;
    } cases[] = {
        {"2.3 without CRC", 3, {0, 0, 0, 6, 0, 0, 0, 0, 0, 0}},
        {"2.3 with CRC", 3, {0, 0, 0, 10, 0x80, 0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}},
        {"2.4 plain", 4, {0, 0, 0, 6, 1, 0}},
        {"2.4 with CRC", 4, {0, 0, 0, 12, 1, 0x20, 5, 0x01, 0x7F, 0x7F, 0x7F, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Id3v2Tag tag = AllTexts(c.Version, Id3v2Encoding::Utf8, WideText);
        tag.Extended = c.Extended;
        ExpectAllTexts(Read(Id3v2Bytes(tag)), WideText);
        // The UTF-8 texts and these headers hold no 0xFF, so the flag changes no byte after the
        // tag header. What is checked is that it can stand together with the extended header flag.
        tag.Unsynchronise = true;
        ExpectAllTexts(Read(Id3v2Bytes(tag)), WideText);
    }
}

TEST(ReadId3v2Texts, FollowsFrameFlags) {
    const Bytes title = TextBody(Id3v2Encoding::Latin1, "Title");
    // Six: the encoding byte and five letters. The four bytes are stepped over, not used to cut
    // the text: the unsynchronised case below puts them before a 13-byte UTF-16 body and still
    // expects the whole title.
    const Bytes dataLength{0, 0, 0, uint8_t(title.size())};
    struct Case {
        const char* Name;
        int Version;
        Id3v2Frame First; // a title frame before a plain one
        // "Second" means that the first frame could not be read and was stepped over by its stored
        // size; an unreadable title does not count as the first one. "Title" means that the extra
        // bytes before the text, the group byte and then the data length, were skipped.
        const char* Title;
    } cases[] = {
        {"2.3 compressed", 3, {"TIT2", Bytes{0, 0, 0, 9, 0x78, 0x9C}, 0x80}, "Second"},
        {"2.3 encrypted", 3, {"TIT2", Join({{0x81}, title}), 0x40}, "Second"},
        {"2.3 grouped", 3, {"TIT2", Join({{0x07}, title}), 0x20}, "Title"},
        {"2.4 compressed", 4, {"TIT2", Join({dataLength, {0x78, 0x9C}}), 0x09}, "Second"},
        {"2.4 encrypted", 4, {"TIT2", Join({{0x81}, title}), 0x04}, "Second"},
        {"2.4 grouped", 4, {"TIT2", Join({{0x07}, title}), 0x40}, "Title"},
        {"2.4 data length", 4, {"TIT2", Join({dataLength, title}), 0x01}, "Title"},
        {"2.4 grouped, data length", 4, {"TIT2", Join({{0x07}, dataLength, title}), 0x41}, "Title"},
        {"2.4 data length, unsynchronised",
         4,
         {"TIT2", Join({dataLength, TextBody(Id3v2Encoding::Utf16LeBom, "Title")}), 0x03},
         "Title"},
        {"2.4 too short for its data length", 4, {"TIT2", Bytes{0, 0}, 0x01}, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Id3v2Tag tag{c.Version, {c.First, {"TIT2", TextBody(Id3v2Encoding::Latin1, "Second")}}};
        EXPECT_EQ(Read(Id3v2Bytes(tag)).Title, c.Title);
    }
}

// A description ends at a terminator as wide as the encoding's unit, one zero byte in Latin-1 and
// UTF-8 and two in UTF-16, and the text begins behind it.
TEST(ReadId3v2Texts, TakesTheFirstCommentWithoutADescription) {
    struct Case {
        const char* Name;
        std::vector<Id3v2Frame> Comments;
        const char* Comment;
    } cases[] = {
        {"the one without a description comes later",
         {{"COMM", CommentBody(Id3v2Encoding::Latin1, "Notes", "described")},
          {"COMM", CommentBody(Id3v2Encoding::Latin1, "", "plain")}},
         "plain"},
        // A described comment is another program's own (iTunes' "iTunNORM", a lyrics tool's notes):
        // shown, it could never be removed by emptying the field.
        {"only described ones: none",
         {{"COMM", CommentBody(Id3v2Encoding::Utf16LeBom, "Notes", "first")},
          {"COMM", CommentBody(Id3v2Encoding::Latin1, "More", "second")}},
         ""},
        {"any language: the first",
         {{"COMM", Join({{0, 'd', 'e', 'u', 0}, Bytes{'e', 'r', 's', 't'}})},
          {"COMM", CommentBody(Id3v2Encoding::Latin1, "", "second")}},
         "erst"},
        {"UTF-16 description and text",
         {{"COMM", CommentBody(Id3v2Encoding::Utf16BeBom, "", WideText)}},
         WideText},
        // A byte order mark alone is an empty description, as some writers store it.
        {"UTF-16 mark as the description",
         {{"COMM", Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'o', 0, 'k', 0}}},
         "ok"},
        {"UTF-16BE described", {{"COMM", CommentBody(Id3v2Encoding::Utf16Be, "D", "text")}}, ""},
        {"UTF-8 description and text", {{"COMM", CommentBody(Id3v2Encoding::Utf8, "", WideText)}}, WideText},
        {"no text after the description", {{"COMM", Bytes{0, 'e', 'n', 'g', 'a', 'b'}}}, ""},
        {"shorter than a language", {{"COMM", Bytes{0, 'e'}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Read(Id3v2Bytes({3, c.Comments})).Comment, c.Comment);
    }
    EXPECT_EQ(Read(Id3v2Bytes({2, {{"COM", CommentBody(Id3v2Encoding::Latin1, "", "v2.2")}}})).Comment,
              "v2.2");
}

TEST(ReadId3v2Texts, YearFromTyerOrTdrc) {
    // The reader returns the whole timestamp; cutting it to the four characters of the year field
    // happens later, in ReadShownTrackInfo.
    EXPECT_EQ(Read(Id3v2Bytes({4, {{"TDRC", TextBody(Id3v2Encoding::Utf8, "2004-05-01T10:00")}}})).Year,
              "2004-05-01T10:00");
    EXPECT_EQ(Read(Id3v2Bytes({3, {{"TYER", TextBody(Id3v2Encoding::Latin1, "1987")}}})).Year, "1987");
    EXPECT_EQ(Read(Id3v2Bytes({2, {{"TYE", TextBody(Id3v2Encoding::Latin1, "1971")}}})).Year, "1971");
}

TEST(ReadId3v2Texts, TextsEndAtTheirTerminatorAndSurviveBadUnits) {
    struct Case {
        const char* Name;
        // The first byte names the encoding, but under 0 and 3 the bytes that follow can overrule
        // it: C3 A9 under 0 is valid UTF-8 and becomes one é, while a lone E9 under 3 is not and
        // is read as a single-byte é.
        Bytes Body;
        // Expected in UTF-8. EF BF BD is U+FFFD, put in for a surrogate without its partner; the
        // unit after it is kept, so D800 and x give two characters. The split literal keeps the b
        // from being taken as another hex digit of the escape.
        const char* Title;
    } cases[] = {
        {"Latin-1, then a second value", {0, 'a', 'b', 0, 'c'}, "ab"},
        {"UTF-16 without a mark is big-endian", {1, 0, 'h', 0, 'i'}, "hi"},
        {"UTF-16BE with a little-endian mark", {2, 0xFF, 0xFE, 'h', 0, 'i', 0}, "hi"},
        {"a lone surrogate", {1, 0xFF, 0xFE, 0x00, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
        {"a surrogate at the end", {2, 0, 'x', 0xD8, 0x00}, "x\xEF\xBF\xBD"},
        {"an odd byte at the end", {2, 0, 'x', 0}, "x"},
        {"Windows-1252 in a Latin-1 frame",
         {0, 0x80, 0x93, 'q', 0x94},
         "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"UTF-8 labelled Latin-1", {0, 0xC3, 0xA9}, "\xC3\xA9"},
        {"invalid UTF-8",
         {3, 'a', 0xE9, 'b'},
         "a\xC3\xA9"
         "b"},
        {"an encoding that does not exist", {7, 'a', 'b'}, ""},
        {"only the encoding byte", {0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Read(Id3v2Bytes({3, {{"TIT2", c.Body}}})).Title, c.Title);
    }
}

TEST(ReadId3v2Texts, TheFirstFrameOfAKindWins) {
    const Id3v2Tag tag{3,
                       {{"TIT2", TextBody(Id3v2Encoding::Latin1, "one")},
                        {"TXXX", TextBody(Id3v2Encoding::Latin1, "other")},
                        {"TIT2", TextBody(Id3v2Encoding::Latin1, "two")}}};
    EXPECT_EQ(Read(Id3v2Bytes(tag)).Title, "one");
}

TEST(ReadId3v2Texts, NeverReadsPastTheTag) {
    const Id3v2Frame title{"TIT2", TextBody(Id3v2Encoding::Latin1, "inside")};
    const Id3v2Frame artist{"TPE1", TextBody(Id3v2Encoding::Latin1, "outside")};
    for (int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const Id3v2Ids id = Id3v2IdsOf(version);
        const Id3v2Frame t{id.Title, title.Body}, a{id.Artist, artist.Body};
        // An artist frame right behind the tag, in bytes the tag does not own.
        const Bytes behind = Id3v2FrameBytes(version, a);
        Id3v2Texts texts = Read(Join({Id3v2Bytes({version, {t}}), behind}));
        EXPECT_EQ(texts.Title, "inside");
        EXPECT_EQ(texts.Artist, "");

        // A frame whose length runs past the tag's end into those bytes.
        Id3v2Frame longer = a;
        // Makes the artist frame claim to end exactly where the buffer ends. Its claimed bytes
        // could be read without leaving the buffer, so only a check against the tag's own end
        // rejects it.
        longer.SizeDelta = int64_t(behind.size());
        texts = Read(Join({Id3v2Bytes({version, {t, longer}}), behind}));
        EXPECT_EQ(texts.Title, "inside");
        EXPECT_EQ(texts.Artist, "");
        // The tag is all there, so a bad frame length is no reason to ask for more bytes.
        EXPECT_TRUE(texts.Complete);

        // Lengths near the largest there are.
        longer.SizeDelta = version == 2 ? 0xFFFF00 : 0x0FFFFF00;
        EXPECT_EQ(Read(Id3v2Bytes({version, {t, longer}})).Artist, "");

        // A tag whose header claims more than there is: what is held is read, the rest is missing.
        Bytes cut = Id3v2Bytes({version, {t, a}});
        // Takes the last three bytes of the artist's text. The letters left are not shown as a
        // shortened name: a frame that is not held whole gives nothing, and Complete turns false.
        cut.resize(cut.size() - 3);
        texts = Read(cut);
        EXPECT_EQ(texts.Title, "inside");
        EXPECT_EQ(texts.Artist, "");
        EXPECT_FALSE(texts.Complete);
    }
}

TEST(ReadId3v2Texts, ACutTagSaysWhetherMoreCouldBeFound) {
    const Id3v2Tag tag{3,
                       {{"TIT2", TextBody(Id3v2Encoding::Latin1, "title")},
                        {"PRIV", Bytes(500, 'x')},
                        {"TPE1", TextBody(Id3v2Encoding::Latin1, "artist")}},
                       {},
                       100};
    const Bytes whole = Id3v2Bytes(tag);
    // Falls inside the PRIV frame, which runs from byte 26 to 536, so the title is held whole and
    // the artist's frame has not begun.
    const Bytes head(whole.begin(), whole.begin() + 300);
    Id3v2Texts texts = Read(head);
    EXPECT_EQ(texts.Title, "title");
    EXPECT_EQ(texts.Artist, "");
    EXPECT_FALSE(texts.Complete);
    texts = Read(whole);
    EXPECT_EQ(texts.Artist, "artist");
    EXPECT_TRUE(texts.Complete);

    // Every text found before the cut: nothing more to read.
    Id3v2Tag both = AllTexts(3, Id3v2Encoding::Latin1, "x");
    both.Frames.insert(both.Frames.end(), tag.Frames.begin(), tag.Frames.end());
    const Bytes full = Id3v2Bytes(both);
    // The six texts end at byte 100, ten of tag header and 90 of frames; the cut at 120 comes in
    // the header of PRIV, behind a second title. With no text left to find, the cut does not
    // matter.
    EXPECT_TRUE(Read(Bytes(full.begin(), full.begin() + 120)).Complete);
}

TEST(ReadId3v2Texts, TakesPlainFrameSizesOnlyWhereTheyLandOnTheNextFrame) {
    // 300 bytes of body: stored plain as 00 00 01 2C, which read as synchsafe is 172 and lands inside
    // the title, on letters that look like a frame id.
    const std::string longTitle(299, 'T');
    struct Case {
        const char* Name;
        bool PlainSize;
        // With 300 bytes of padding the synchsafe case is open to both readings: 300 is stored as
        // 00 00 02 2C, which read plain is 556, and the 600 bytes after the title's frame header
        // have room for either.
        size_t Padding;
        // True puts the artist first and the long title last, so that padding or the tag's end
        // comes straight after the title.
        bool ArtistLast;
    } cases[] = {
        {"synchsafe", false, 0, false},
        {"plain, then a frame", true, 0, false},
        {"plain, then padding", true, 300, true},
        {"plain, at the tag's end", true, 0, true},
        {"synchsafe, then padding", false, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Id3v2Frame title{"TIT2", TextBody(Id3v2Encoding::Latin1, longTitle)};
        title.PlainSize = c.PlainSize;
        const Id3v2Frame artist{"TPE1", TextBody(Id3v2Encoding::Latin1, "artist")};
        Id3v2Tag tag{4, {}, {}, c.Padding};
        tag.Frames =
            c.ArtistLast ? std::vector<Id3v2Frame>{artist, title} : std::vector<Id3v2Frame>{title, artist};
        const Id3v2Texts texts = Read(Id3v2Bytes(tag));
        // Taking the plain size as synchsafe would cut the title to 171 letters, 172 bytes less
        // the encoding byte.
        EXPECT_EQ(texts.Title, longTitle);
        EXPECT_EQ(texts.Artist, "artist");
    }
}

TEST(ReadId3v2Texts, FindsNothingInWhatIsNoReadableTag) {
    const Bytes good = Id3v2TitleTag(3, "x");
    // Changes one byte of the readable tag: 0 is in the magic, 3 is the version, 4 the revision
    // and 9 the last size byte, which in a synchsafe number must stay below 0x80.
    auto changed = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    const struct Case {
        const char* Name;
        Bytes Data;
    } cases[] = {
        {"empty", {}},
        {"a header only", Bytes(good.begin(), good.begin() + 10)},
        {"lower-case magic", changed(0, 'i')},
        {"version 2.5", changed(3, 5)},
        {"version 2.1", changed(3, 1)},
        {"revision 0xFF", changed(4, 0xFF)},
        {"a size that is not synchsafe", changed(9, 0x80)},
        {"2.2 compressed",
         [] {
             Bytes b = Id3v2TitleTag(2, "x");
             // In 2.2 this flag bit means that the whole tag is compressed, where 2.3 and 2.4 use
             // it for an extended header.
             b[5] = 0x40;
             return b;
         }()},
        {"2.4 extended header shorter than itself",
         Id3v2Bytes(Id3v2Tag{4, {{"TIT2", TextBody(Id3v2Encoding::Latin1, "x")}}, {0, 0, 0, 2, 1, 0}})},
        {"2.3 extended header larger than the tag",
         Id3v2Bytes(Id3v2Tag{
             3, {{"TIT2", TextBody(Id3v2Encoding::Latin1, "x")}}, {0x7F, 0, 0, 6, 0, 0, 0, 0, 0, 0}})},
        {"a frame id in lower case",
         Id3v2Bytes(Id3v2Tag{3, {{"tit2", TextBody(Id3v2Encoding::Latin1, "x")}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Read(c.Data).Title, "");
    }
    EXPECT_EQ(Read(good).Title, "x"); // the table's fixture itself is readable
}

// -1 stands for no genre in the list of 44, numbered 0 to 43. A number in brackets wins over the
// text after it, as in (4)Eurodisco; brackets holding no number are passed over and the name
// behind them counts, so (RX)Rock gives 17 and (CR) gives -1. Names match whole, without regard to
// case or outer spaces.
TEST(Id3v2GenreIndex, ReadsEveryFormOfTcon) {
    const struct Case {
        const char* Tcon;
        int Index;
    } cases[] = {
        {"(17)", 17},     {"17", 17},        {"Rock", 17},
        {"rOCK", 17},     {"(17)Rock", 17},  {"(4)Eurodisco", 4},
        {"(0)", 0},       {"43", 43},        {"(43)", 43},
        {"Punk", 43},     {"R&B", 14},       {"(14)", 14},
        {" Rock ", 17},   {"(17) Rock", 17}, {"(RX)Rock", 17},
        {"(CR)", -1},     {"(80)", -1},      {"80", -1},
        {"(80)Folk", -1}, {"(255)", -1},     {"Synthpop", -1},
        {"", -1},         {"(17", -1},       {"((Rock)", -1},
        {"1700", -1},     {"R&&B", -1},      {"Rock & Roll", -1},
        {"()", -1},       {"(1a)Blues", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Id3v2GenreIndex(c.Tcon), c.Index) << '"' << c.Tcon << '"';
}

// ---- Through the file: ReadShownTrackInfo ----

namespace {

// An MP3 file: the ID3v2 tag, 16,000 bytes of 128 kbit/s audio and an ID3v1 tag when given.
Bytes Mp3With(const Bytes& id3v2, const Bytes& id3v1 = {}) {
    return Mp3Bytes(id3v2, 16'000, id3v1);
}

} // namespace

TEST(ReadShownTrackInfo, ShowsId3v2TextsWhereThereIsNoId3v1Tag) {
    ScratchFolder dir;
    for (int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const std::string path =
            dir.Write("v2.mp3", Mp3With(Id3v2Bytes(AllTexts(version, Id3v2Encoding::Utf16LeBom, "x"))));
        TTrackInfo info = MarkedTrackInfo();
        ASSERT_EQ(ReadShownTrackInfo(info, path.c_str()), tiTagFound);
        EXPECT_EQ(FieldsOf(info), (TagFields{"T x", "A x", "L x", "1999", "C x", 17}));
        EXPECT_STREQ(info.GenreName, "Rock");
        EXPECT_EQ(info.Bitrate, 128); // the frame behind the tag
        EXPECT_EQ(info.FileSize,
                  int(Id3v2Bytes(AllTexts(version, Id3v2Encoding::Utf16LeBom, "x")).size()) + 16'000);

        // ReadTrackInfo itself still reads ID3v1 only.
        TTrackInfo plain = MarkedTrackInfo();
        EXPECT_EQ(ReadTrackInfo(plain, path.c_str()), tiNoTag);
        EXPECT_STREQ(plain.SongName, "old song");
    }
}

TEST(ReadShownTrackInfo, AnId3v2TagWinsAndId3v1FillsWhatItLacks) {
    ScratchFolder dir;
    Id3v1 v1;
    v1.Song = "From v1";
    v1.Artist = "v1 artist";
    // Names no genre of the list, and the ID3v2 tag has none either, so the result is -1, not the
    // record's old 99.
    v1.Genre = 255;
    const std::string path = dir.Write("both.mp3", Mp3With(Id3v2TitleTag(3, "From v2"), Id3v1Bytes(v1)));
    TTrackInfo info = MarkedTrackInfo();
    ASSERT_EQ(ReadShownTrackInfo(info, path.c_str()), tiTagFound);
    EXPECT_STREQ(info.SongName, "From v2");
    EXPECT_STREQ(info.Artist, "v1 artist");
    EXPECT_EQ(info.GenreIndex, -1);

    // ReadTrackInfo itself still reads the ID3v1 tag alone.
    TTrackInfo plain = MarkedTrackInfo();
    ASSERT_EQ(ReadTrackInfo(plain, path.c_str()), tiTagFound);
    EXPECT_STREQ(plain.SongName, "From v1");
}

TEST(ReadShownTrackInfo, CutsTextsToTheirFieldInTheTagTextEncoding) {
    ScratchFolder dir;
    const std::string snowman = "\xE2\x98\x83";
    struct Case {
        const char* Name;
        Id3v2Encoding Form;
        std::string Title, Year, Genre;
        // What the record should hold: at most 30 bytes of title and 4 of year. In the second case
        // 28 letters and the three-byte snowman make 31, so the snowman goes as a whole. The genre
        // name is the list's own spelling: (14) gives R&&B, and Synthpop, not in the list, gives
        // an empty name and -1.
        std::string SongName, YearField, GenreName;
        int GenreIndex;
    } cases[] = {
        {"long ASCII", Id3v2Encoding::Latin1, std::string(40, 'a'), "1999", "Rock", std::string(30, 'a'),
         "1999", "Rock", 17},
        // Not in Windows-1252: stays UTF-8 and is cut before the character that does not fit whole.
        {"UTF-8 at the edge", Id3v2Encoding::Utf8, std::string(28, 'a') + snowman, "2004-05-01", "(14)",
         std::string(28, 'a'), "2004", "R&&B", 14},
        // All in Windows-1252: stored as its single bytes, as an ID3v1 tag would hold them.
        {"Windows-1252 from UTF-16", Id3v2Encoding::Utf16LeBom, "D\xC3\xA9j\xC3\xA0 \xE2\x82\xAC", "",
         "Synthpop", "D\xE9j\xE0 \x80", "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Id3v2Tag tag{4,
                           {{"TIT2", TextBody(c.Form, c.Title)},
                            {"TDRC", TextBody(c.Form, c.Year)},
                            {"TCON", TextBody(c.Form, c.Genre)}}};
        const std::string path = dir.Write("cut.mp3", Mp3With(Id3v2Bytes(tag)));
        TTrackInfo info = MarkedTrackInfo();
        ASSERT_EQ(ReadShownTrackInfo(info, path.c_str()), tiTagFound);
        EXPECT_EQ(std::string(info.SongName), c.SongName);
        EXPECT_EQ(std::string(info.Year), c.YearField);
        EXPECT_EQ(std::string(info.GenreName), c.GenreName);
        EXPECT_EQ(info.GenreIndex, c.GenreIndex);
        EXPECT_STREQ(info.Artist, ""); // a text the tag lacks is empty, not the record's old one
    }
}

// A tag counts as found only when it gives a usable text. A genre outside the list is not usable
// by itself, so the record keeps its 99, where beside a title it would be set to -1. The bitrate
// is filled in all the same.
TEST(ReadShownTrackInfo, ATagWithoutTextsLeavesTheFieldsAlone) {
    ScratchFolder dir;
    const struct Case {
        const char* Name;
        Bytes Tag;
    } cases[] = {
        {"only other frames",
         Id3v2Bytes({3, {{"PRIV", Bytes(40, 'p')}, {"TXXX", TextBody(Id3v2Encoding::Latin1, "x")}}})},
        {"empty texts", Id3v2Bytes({3, {{"TIT2", TextBody(Id3v2Encoding::Latin1, "")}}})},
        {"a genre not among the 44",
         Id3v2Bytes({3, {{"TCON", TextBody(Id3v2Encoding::Latin1, "Synthpop")}}})},
        {"padding only", Id3v2Bytes({4, {}, {}, 500})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write("none.mp3", Mp3With(c.Tag));
        TTrackInfo info = MarkedTrackInfo();
        EXPECT_EQ(ReadShownTrackInfo(info, path.c_str()), tiNoTag);
        EXPECT_STREQ(info.SongName, "old song");
        EXPECT_EQ(info.GenreIndex, 99);
        EXPECT_EQ(info.Bitrate, 128);
    }
}

TEST(ReadShownTrackInfo, ReadsTextsBeyondTheFirstBlock) {
    ScratchFolder dir;
    // A picture larger than the most of a frame that is read is stepped over all the same.
    for (size_t picture : {size_t(3000), size_t(5000), size_t(200'000), Id3v2ReadCap + 10}) {
        SCOPED_TRACE(picture);
        const Id3v2Tag tag{3,
                           {{"TIT2", TextBody(Id3v2Encoding::Latin1, "title")},
                            {"APIC", Bytes(picture, 0xFF)},
                            {"TPE1", TextBody(Id3v2Encoding::Latin1, "artist")}},
                           {},
                           1000};
        const std::string path = dir.Write("big.mp3", Mp3With(Id3v2Bytes(tag)));
        TTrackInfo info = MarkedTrackInfo();
        ASSERT_EQ(ReadShownTrackInfo(info, path.c_str()), tiTagFound);
        EXPECT_STREQ(info.SongName, "title");
        EXPECT_STREQ(info.Artist, "artist");
        // The picture is all 0xFF, which looks like the sync bits of an audio frame, so finding
        // 128 shows that the audio is looked for behind the whole tag.
        EXPECT_EQ(info.Bitrate, 128);
    }
}

TEST(ReadShownTrackInfo, AFileCutInsideItsTagShowsWhatItHolds) {
    ScratchFolder dir;
    const Bytes tag =
        Id3v2Bytes({3, {{"TIT2", TextBody(Id3v2Encoding::Latin1, "held")}, {"TPE1", Bytes(9000, 'a')}}});
    // The whole tag would take 9,035 bytes, and the title ends at byte 25. The cut at 6,000 falls
    // in the artist's body, so the title is shown and the artist is emptied.
    const std::string path = dir.Write("cut.mp3", Bytes(tag.begin(), tag.begin() + 6000));
    TTrackInfo info = MarkedTrackInfo();
    ASSERT_EQ(ReadShownTrackInfo(info, path.c_str()), tiTagFound);
    EXPECT_STREQ(info.SongName, "held");
    EXPECT_STREQ(info.Artist, "");
    EXPECT_EQ(info.FileSize, 6000);
}

TEST(ReadShownTrackInfo, ChangesNothingWhenTheFileCannotBeRead) {
    ScratchFolder dir;
    TTrackInfo info = MarkedTrackInfo();
    // A copy to compare byte by byte, so a change to whichever field would be noticed, FileSize
    // and Bitrate included.
    const TTrackInfo before = info;
    EXPECT_EQ(ReadShownTrackInfo(info, dir.File("missing.mp3").c_str()), tiCannotOpen);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
}
