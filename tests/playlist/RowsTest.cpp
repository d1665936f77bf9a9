// Row texts: what each of the nine cells shows for tagged, untagged and unreadable files.
#include "PlaylistTestSupport.h"

#include "playlist/PlaylistRows.h"
#include "tests/support/PlaylistRows.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace {

using Texts = std::array<std::string, PlaylistColumnCount>;
using Cells = Texts;

// Copies the texts into strings, so the result can still be compared after the row has been
// changed, moved from or destroyed.
Texts TextsOf(const PlaylistRow& row) {
    Texts texts;
    for (int c = 0; c < PlaylistColumnCount; ++c)
        texts[size_t(c)] = row.Column(c);
    return texts;
}

Cells CellsOf(const PlaylistModel& model, int row) {
    return TextsOf(model.Row(row));
}

// One file to write and what its row must show. Expected holds the cells in column order: caption,
// artist, album, bit rate, genre, comment, year, time and size. Seconds is the playlist's total,
// checked apart from the time cell, which is only text.
struct RowCase {
    const char* Name;
    const char* File;
    int64_t Size;
    std::optional<Id3v1> Tag;
    bool ValidHeader;
    Cells Expected;
    int32_t Seconds;
};

// "Song" and these 26 blanks make 30 characters, the full width of an ID3v1 title. The constant
// must stay above RowCases: both are initialised in the order they are defined, and the table
// copies from it.
const std::string Blanks26(26, ' ');

// At 128 kBit a second takes 16,000 bytes: 4,000,000 bytes give 250 seconds, shown as 4:10, and
// 1,048,576 give 65.5, cut to 65 and shown as 1:05. Without a frame header, bit rate and time are
// zero. Texts that are UTF-8 already stay as they are; otherwise E9 becomes C3 A9, and 93 and 94
// become curly quotes as in Windows-1252.
const RowCase RowCases[] = {
    {"tagged",
     "t.mp3",
     4'000'000,
     Id3v1{"Song", "Band", "Album", "1997", "Nice", 17},
     true,
     {"01 - Song", "Band", "Album", "128 kBit", "Rock", "Nice", "1997", "4:10", "3.81"},
     250},
    {"genre 14 shows one ampersand",
     "rb.mp3",
     1'048'576,
     Id3v1{"Soul Man", "", "", "", "", 14},
     true,
     {"01 - Soul Man", "", "", "128 kBit", "R&B", "", "", "1:05", "1.00"},
     65},
    {"genre outside the table",
     "g.mp3",
     16'000,
     Id3v1{"X", "", "", "", "", 255},
     true,
     {"01 - X", "", "", "128 kBit", "", "", "", "0:01", "0.02"},
     1},
    {"trailing blanks kept",
     "b.mp3",
     160'000,
     Id3v1{"Song" + Blanks26, "A ", "", "", "", 0},
     true,
     {"01 - Song" + Blanks26, "A ", "", "128 kBit", "Blues", "", "", "0:10", "0.15"},
     10},
    {"full 30-character fields",
     "f.mp3",
     32'000,
     Id3v1{std::string(30, 's'), std::string(30, 'a'), std::string(30, 'l'), "2024", std::string(30, 'c'),
           13},
     true,
     {"01 - " + std::string(30, 's'), std::string(30, 'a'), std::string(30, 'l'), "128 kBit", "Pop",
      std::string(30, 'c'), "2024", "0:02", "0.03"},
     2},
    {"texts shown as they are: Latin-1, UTF-8, ampersands",
     "enc.mp3",
     16'000,
     Id3v1{"Caf\xE9", "Caf\xC3\xA9", "Q & A", "", "\x93hi\x94", 14},
     true,
     {"01 - Caf\xC3\xA9", "Caf\xC3\xA9", "Q & A", "128 kBit", "R&B", "\xE2\x80\x9Chi\xE2\x80\x9D", "", "0:01",
      "0.02"},
     1},
    {"an untagged file named in Latin-1",
     "caf\xE9.mp3",
     16'000,
     std::nullopt,
     true,
     {"01 - caf\xC3\xA9.mp3", "", "", "128 kBit", "", "", "", "0:01", "0.02"},
     1},
    {"untagged shows the file name",
     "track.mp3",
     1'048'576,
     std::nullopt,
     true,
     {"01 - track.mp3", "", "", "128 kBit", "", "", "", "1:05", "1.00"},
     65},
    {"no frame header",
     "silence.mp3",
     5000,
     std::nullopt,
     false,
     {"01 - silence.mp3", "", "", "0 kBit", "", "", "", "0:00", "0.00"},
     0},
    {"tag without frame header",
     "tagonly.mp3",
     128,
     Id3v1{"Only", "Me", "", "", "", 0},
     false,
     {"01 - Only", "Me", "", "0 kBit", "Blues", "", "", "0:00", "0.00"},
     0},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// RowCase. Failures then print the case's name instead of the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.Name;
}

// Serves the table-driven test alone. Its instances run as "Playlist/RowTexts", so the plain tests
// below named RowTexts form a separate suite and do not use this class.
class RowTexts : public testing::TestWithParam<RowCase> {};

TEST_P(RowTexts, CellsFollowTheRowTable) {
    const RowCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = WriteSizedMp3(folder.File(c.File), c.Size, c.Tag, c.ValidHeader);
    PlaylistModel model;
    LoadPlaylistRows(model, {path});
    ASSERT_EQ(model.RowCount(), 1);
    EXPECT_EQ(CellsOf(model, 0), c.Expected);
    EXPECT_EQ(model.PlaylistSeconds(), c.Seconds);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique. "no frame header" runs as no_frame_header, so two case names that differ only in
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Playlist, RowTexts, testing::ValuesIn(RowCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Nothing is written at this path, so opening it fails. The entry still gets number 01 with its
// file name as the caption, and what only the file could tell reads as zero or empty.
TEST(RowTexts, UnreadableEntryKeepsARowOfItsOwn) {
    ScratchFolder folder;
    PlaylistModel model;
    LoadPlaylistRows(model, {folder.File("gone.mp3")});
    ASSERT_EQ(model.RowCount(), 1);
    EXPECT_EQ(CellsOf(model, 0), (Cells{"01 - gone.mp3", "", "", "0 kBit", "", "", "", "0:00", "0.00"}));
    EXPECT_EQ(model.PlaylistSeconds(), 0);
}

// Names come from the tag first, then from the #EXTINF line, then from the file name. The time
// comes from the file if it can be read, otherwise from the line. The files written here last 10
// seconds (160,000 bytes at 16,000 a second) while their lines claim 99 or 1, so a time from the
// wrong source shows.
TEST(RowTexts, ExtInfNamesFilesWithoutATagAndTimesThoseThatCannotBeRead) {
    enum class Kind { Untagged, Tagged, Absent };
    struct Case {
        const char* Name;
        const char* Before;
        Kind File;
        Cells Expected;
        int32_t Seconds;
    };
    // For an absent file, 250 shows as 4:10 and counts towards the total, while -1 shows as 0:00
    // and adds nothing.
    const Case cases[] = {
        {"untagged: names from the line, time from the file",
         "#EXTINF:99,Band - Song\r\n",
         Kind::Untagged,
         {"01 - Song", "Band", "", "128 kBit", "", "", "", "0:10", "0.15"},
         10},
        {"tagged: the tag wins",
         "#EXTINF:99,Band - Song\r\n",
         Kind::Tagged,
         {"01 - Tag", "Tagger", "", "128 kBit", "Blues", "", "", "0:10", "0.15"},
         10},
        {"absent: names and time from the line, counted",
         "#EXTINF:250,Band - Song\r\n",
         Kind::Absent,
         {"01 - Song", "Band", "", "0 kBit", "", "", "", "4:10", "0.00"},
         250},
        {"absent, unknown time",
         "#EXTINF:-1,Radio\r\n",
         Kind::Absent,
         {"01 - Radio", "", "", "0 kBit", "", "", "", "0:00", "0.00"},
         0},
        {"absent, time only",
         "#EXTINF:61\r\n",
         Kind::Absent,
         {"01 - gone.mp3", "", "", "0 kBit", "", "", "", "1:01", "0.00"},
         61},
        {"texts shown as they are",
         "#EXTINF:1,Caf\xE9 & Co - R&B\r\n",
         Kind::Untagged,
         {"01 - R&B", "Caf\xC3\xA9 & Co", "", "128 kBit", "", "", "", "0:10", "0.15"},
         10},
        {"another comment names nothing",
         "# Band - Song\r\n",
         Kind::Absent,
         {"01 - gone.mp3", "", "", "0 kBit", "", "", "", "0:00", "0.00"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder folder;
        if (c.File != Kind::Absent)
            WriteSizedMp3(folder.File("gone.mp3"), 160'000,
                          c.File == Kind::Tagged ? std::optional(Id3v1{"Tag", "Tagger", "", "", "", 0})
                                                 : std::nullopt);
        PlaylistModel model;
        model.OpenPlaylist(folder.Write("l.m3u", std::string("#EXTM3U\r\n") + c.Before + "gone.mp3\r\n"));
        ASSERT_EQ(model.RowCount(), 1);
        EXPECT_EQ(CellsOf(model, 0), c.Expected);
        EXPECT_EQ(model.PlaylistSeconds(), c.Seconds);
        // The row check and a refresh show the same.
        EXPECT_EQ(model.CheckTrack(0).Status.TrackTime, " Track Time: " + c.Expected[7]);
        // For an absent file the line is the only source of names, so a refresh that asked the
        // disk alone would turn "01 - Song" into "01 - gone.mp3".
        model.RefreshList();
        EXPECT_EQ(CellsOf(model, 0), c.Expected);
        EXPECT_EQ(model.PlaylistSeconds(), c.Seconds);
    }
}

// The same info goes in three times and only the result code differs. With tiTagFound its tag
// texts are shown; with tiNoTag the artist left in it is ignored, but bit rate, time and size
// stay; with tiCannotOpen none of it is used.
TEST(RowTexts, AddTrackRowUsesTheResultItIsGiven) {
    TTrackInfo info{};
    std::snprintf(info.SongName, sizeof info.SongName, "Tagged");
    std::snprintf(info.Artist, sizeof info.Artist, "Left over");
    std::snprintf(info.TimeText, sizeof info.TimeText, "1:40");
    info.Bitrate = 192;
    info.Seconds = 100;
    info.FileSize = 2'400'000;

    PlaylistModel model;
    AddTrackRow(model, "/m/a.mp3", info, tiTagFound);
    AddTrackRow(model, "/m/b.mp3", info, tiNoTag);
    AddTrackRow(model, "/m/c.mp3", info, tiCannotOpen);
    EXPECT_EQ(CellsOf(model, 0),
              (Cells{"01 - Tagged", "Left over", "", "192 kBit", "", "", "", "1:40", "2.29"}));
    EXPECT_EQ(CellsOf(model, 1), (Cells{"02 - b.mp3", "", "", "192 kBit", "", "", "", "1:40", "2.29"}));
    EXPECT_EQ(CellsOf(model, 2), (Cells{"03 - c.mp3", "", "", "0 kBit", "", "", "", "0:00", "0.00"}));
    EXPECT_EQ(model.PlaylistPaths(), (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
    // 100 + 100 + 0: the row that could not be opened adds no time, although info.Seconds is 100.
    EXPECT_EQ(model.PlaylistSeconds(), 200);
    EXPECT_FALSE(model.PlaylistModified());
}

TEST(RowTexts, NumbersHaveAtLeastTwoDigits) {
    const std::pair<int, const char*> cases[] = {{1, "01 - t"},  {9, "09 - t"},    {10, "10 - t"},
                                                 {99, "99 - t"}, {100, "100 - t"}, {12345, "12345 - t"}};
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(NumberedCaption(number, "t"), expected) << number;
}

// Position counts from zero and the caption from one, so position 5 gives 06. Only the first
// number and the " - " after it are replaced: "01 - 99 Luftballons" keeps its 99, and a second
// blank belongs to the title. A caption without the separator, such as "12", has no title to keep.
TEST(RowTexts, RenumberKeepsTheTitle) {
    struct Case {
        const char* Caption;
        int Position;
        const char* Expected;
    };
    const Case cases[] = {
        {"100 - Title", 5, "06 - Title"},
        {"06 - Title", 99, "100 - Title"},
        {"01 - 99 Luftballons", 1, "02 - 99 Luftballons"},
        {"03 -  two blanks", 0, "01 -  two blanks"},
        {"07 - ", 7, "08 - "},
        {"12", 0, "01 - "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenumberCaption(c.Caption, c.Position), c.Expected) << c.Caption;
}

TEST(RowTexts, SizesAndTotals) {
    const std::pair<int32_t, const char*> sizes[] = {
        {4'000'000, "3.81"}, {1'048'576, "1.00"},       {0, "0.00"}, {1'572'864, "1.50"},
        {5'242'879, "5.00"}, {131'072, "0.12"}, // 0.125 exactly: a tie goes to even
        {393'216, "0.38"},   {2'147'483'647, "2048.00"}};
    for (const auto& [bytes, expected] : sizes)
        EXPECT_EQ(SizeInMegabytes(bytes), expected) << bytes;
    // The same rounding as printf's across the whole range, ties included.
    for (int64_t bytes = 0; bytes <= INT32_MAX; bytes += bytes < 4'000'000 ? 131'071 : 1'000'003) {
        // A tie at two decimals needs an odd multiple of 131,072 bytes, an eighth of a megabyte,
        // which the uneven steps seldom hit. So each size is also tried rounded down to a
        // multiple: 262,142 becomes 131,072. The 64-bit counter lets the last step go past
        // INT32_MAX without overflow.
        for (const int32_t size : {int32_t(bytes), int32_t(bytes / 131'072 * 131'072)}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.02f", double(size) * (1.0 / 1024) * (1.0 / 1024));
            ASSERT_EQ(SizeInMegabytes(size), text) << size;
        }
    }

    // Minutes are not split into hours: 3,725 seconds are 62 minutes and 5 seconds. They are
    // padded to two digits, unlike a row's time, which starts at 0:00.
    const std::pair<int32_t, const char*> totals[] = {{3725, " Playlist Time: 62:05"},
                                                      {7500, " Playlist Time: 125:00"},
                                                      {0, " Playlist Time: 00:00"},
                                                      {59, " Playlist Time: 00:59"}};
    for (const auto& [seconds, expected] : totals)
        EXPECT_EQ(TotalTimeText(" Playlist Time: ", seconds), expected) << seconds;
}

// The views point into texts, which outlives the constructor call even when the caller passes a
// temporary. A shorter brace list leaves the other texts empty, so RowOf({"a"}) is a whole row
// with only a caption.
PlaylistRow RowOf(const Texts& texts) {
    std::array<std::string_view, PlaylistColumnCount> views;
    std::copy(texts.begin(), texts.end(), views.begin());
    return PlaylistRow(views);
}

// A row keeps its nine texts in one block with their ends beside it, as 16-bit offsets up to a
// total of 65,534 bytes; longer rows keep their ends in the block. Both read back what was given.
const std::pair<const char*, Texts> CompactCases[] = {
    {"every text empty", {}},
    {"typical",
     {"1234 - Song number 1234", "Artist 7", "Album 3", "128 kBit", "Rock", "", "1997", "0:05", "0.01"}},
    {"short enough for the row itself", {"01 - a", "", "", "0 kBit", "", "", "", "0:00", "0.00"}},
    {"only the last text", {"", "", "", "", "", "", "", "", "x"}},
    {"a NUL inside", {std::string("a\0b", 3), "", "", "", "", "", "", "", ""}},
    {"the longest narrow row", {std::string(65'533, 'c'), "", "", "", "", "", "", "", "x"}},
    {"the shortest wide row", {std::string(65'534, 'c'), "", "", "", "", "", "", "", "x"}},
    {"a comment past 64 KiB",
     {"01 - t", "a", "b", "128 kBit", "g", std::string(200'000, 'm'), "y", "1:00", "1.00"}},
};

// Construction, copy, assignment and move must each carry the ends along with the bytes. The two
// cases at the limit differ by one byte: 65,533 and the final "x" make 65,534, the last total that
// fits narrow offsets, while 65,534 and the "x" make 65,535 and need the wide form.
TEST(CompactRow, GivesBackEachTextAsGiven) {
    for (const auto& [name, texts] : CompactCases) {
        SCOPED_TRACE(name);
        const PlaylistRow row = RowOf(texts);
        EXPECT_EQ(TextsOf(row), texts);
        EXPECT_EQ(row.Caption(), texts[0]);

        PlaylistRow copy(row);
        EXPECT_EQ(copy, row);
        PlaylistRow assigned = RowOf({"other"});
        assigned = row;
        EXPECT_EQ(TextsOf(assigned), texts);
        PlaylistRow moved(std::move(copy));
        EXPECT_EQ(TextsOf(moved), texts);
        EXPECT_EQ(copy, PlaylistRow()); // a moved-from row reads as empty, never as stale ends
        // A moved-from row must also take new contents, so the same object is filled again.
        copy = std::move(moved);
        EXPECT_EQ(TextsOf(copy), texts);
    }
    // Rows are equal by their texts: the same bytes cut in other places differ.
    EXPECT_NE(RowOf({"ab", ""}), RowOf({"a", "b"}));
    // Both rows hold just the byte "a"; only the ends tell the first column from the last.
    EXPECT_NE(RowOf({"a"}), RowOf({"", "", "", "", "", "", "", "", "a"}));
    EXPECT_EQ(RowOf({"", ""}), PlaylistRow());
}

// A caption of another length shifts the texts behind it, so each case compares the whole row. The
// cases also cross between narrow and wide storage in both directions.
TEST(CompactRow, ANewCaptionKeepsTheOtherTexts) {
    // Both rows are picked by their place in CompactCases: the second is the typical one, the last
    // has the 200,000-byte comment. Cases added to the table must leave these two places as they
    // are.
    const Texts typical = CompactCases[1].second;
    const Texts wide = CompactCases[std::size(CompactCases) - 1].second;
    Texts longCaption = typical;
    longCaption[0] = "01 - " + std::string(70'000, 't');
    struct Case {
        const char* Name;
        Texts Before;
        std::string Caption;
    };
    const Case cases[] = {
        {"same length", typical, "1235 - Song number 1234"},
        {"longer", typical, "10000 - Song number 1234"},
        {"shorter", typical, "99 - Song"},
        {"emptied", typical, ""},
        {"onto an empty row", {}, "01 - x"},
        {"past 64 KiB", typical, longCaption[0]},
        {"back under 64 KiB", longCaption, "02 - t"},
        {"same length in a wide row", wide, "03 - u"},
        {"longer in a wide row", wide, "100 - longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaylistRow row = RowOf(c.Before);
        row.SetCaption(c.Caption);
        Texts expected = c.Before;
        expected[0] = c.Caption;
        EXPECT_EQ(TextsOf(row), expected);
        // Renumbering reads the caption it replaces.
        row.SetCaption(RenumberCaption(row.Caption(), 99));
        // Worked out from the case's own string and not from the row, so text damaged while the
        // row replaces it cannot also reach the expected value.
        expected[0] = RenumberCaption(c.Caption, 99);
        EXPECT_EQ(TextsOf(row), expected);
    }
}

// An "#EXTINF" title has no length limit: the row, its renumbering and the saved file keep it whole.
TEST(RowTexts, AnyLengthOfListedTitleIsKeptWhole) {
    ScratchFolder folder;
    const std::string title(100'000, 'T');
    const std::string text = "#EXTM3U\r\n#EXTINF:5,Band - " + title + "\r\ngone.mp3\r\nother.mp3\r\n";
    const std::string list = folder.Write("l.m3u", text);
    PlaylistModel model;
    model.OpenPlaylist(list);
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(CellsOf(model, 0), (Cells{"01 - " + title, "Band", "", "0 kBit", "", "", "", "0:05", "0.00"}));
    PlayState idle{-1, false, false};
    // Moving down and up again renumbers the entry twice and restores the order. The #EXTINF line
    // has to travel with its entry both times, or the saved text would differ from the one opened.
    model.MoveDown(0, idle);
    EXPECT_EQ(model.CellText(1, 0), "02 - " + title);
    EXPECT_EQ(model.CellText(1, 1), "Band");
    model.MoveUp(1, idle);
    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(list), text);
}

// The indexes are those of the cells: 0 is the caption, 7 the time and 8 the size. The leading
// blanks are part of the heading's text.
TEST(RowTexts, ColumnsOfTheList) {
    EXPECT_STREQ(PlaylistColumns[0].Caption, "   Song Name");
    EXPECT_STREQ(PlaylistColumns[8].Caption, "Size (MB)");
    EXPECT_EQ(PlaylistColumns[7].Alignment, ColumnAlignment::Centre);
}

} // namespace
