// M3U and PLS as text: line cutting, byte-exact output, key lookups and the save endings.
#include "PlaylistTestSupport.h"

#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"

#include <array>
#include <climits>
#include <cstdint>

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// CR LF counts as one line end, but LF CR as two, so "a\n\r b" has an empty line in the middle. A
// line end at the very end starts no further line. One byte order mark is dropped, and only at the
// start; a second one is text. A NUL ends the whole text, which is why those cases need the s
// suffix: a plain literal would be cut there before the call.
TEST(M3uText, LinesEndAtCrLfLoneCrLoneLfAndNul) {
    const std::pair<std::string, Lines> cases[] = {
        {"\xEF\xBB\xBF/a.mp3\r\n", {"/a.mp3"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", {"\xEF\xBB\xBFx"}},
        {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},
        {"", {}},
        {"a.mp3\nb.mp3", {"a.mp3", "b.mp3"}},
        {"a.mp3\r\nb.mp3\r\n", {"a.mp3", "b.mp3"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}},
        {"a\n\r b", {"a", "", " b"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {" a \t\r\n#EXTM3U\r\n", {" a \t", "#EXTM3U"}},
        {"a\0b\r\nc"s, {"a"}},
        {"\0a"s, {}},
        {"\xe9t\xe9.mp3\r\n", {"\xe9t\xe9.mp3"}},
    };
    for (const auto& [text, lines] : cases) {
        // The pieces are views into text, so text must stay alive until they have been compared.
        const std::vector<std::string_view> split = SplitPlaylistLines(text);
        EXPECT_EQ(Lines(split.begin(), split.end()), lines) << testing::PrintToString(text);
    }
}

// Before and Ends run parallel to Entries, one element for each entry. Comments and blank lines
// are kept with their own line ends in the Before of the next entry, or in After when none
// follows. Members a case leaves out keep their defaults: CR LF, a final line end and no byte
// order mark.
TEST(M3uText, KeptLinesStayWithTheEntryAfterThem) {
    struct Case {
        const char* Name;
        std::string Text;
        M3uFile File;
    };
    // Marks an entry that ends like the file, whose line end is the first one found in the text.
    // In "#EXTM3U\n\n#EXTINF:1,x\n\na\r#c\n" that is LF, so only "a" needs an end of its own, Cr.
    constexpr LineEnding Own = LineEnding::File;
    const Case cases[] = {
        {"plain paths, a blank line kept",
         "/a.mp3\n\n/b.mp3",
         {.LineEnd = LineEnding::Lf,
          .FinalLineEnd = false,
          .Entries = {"/a.mp3", "/b.mp3"},
          .Before = {"", "\n"},
          .Ends = {Own, Own}}},
        {"extended",
         "#EXTM3U\r\n#EXTINF:61,A - One\r\none.mp3\r\n#EXTINF:7,Two\r\n#EXTGRP:x\r\ntwo.mp3\r\n# end\r\n",
         {.Header = "#EXTM3U\r\n",
          .Entries = {"one.mp3", "two.mp3"},
          .Before = {"#EXTINF:61,A - One\r\n", "#EXTINF:7,Two\r\n#EXTGRP:x\r\n"},
          .Ends = {Own, Own},
          .After = "# end\r\n"}},
        {"line ends as they were, the first one the file's",
         "#EXTM3U\n\n#EXTINF:1,x\n\na\r#c\n",
         {.LineEnd = LineEnding::Lf,
          .Header = "#EXTM3U\n",
          .Entries = {"a"},
          .Before = {"\n#EXTINF:1,x\n\n"},
          .Ends = {LineEnding::Cr},
          .After = "#c\n"}},
        {"file-wide lines stay at the top",
         "#EXTM3U\n#PLAYLIST:Mix\n#extenc:UTF-8\n#EXTINF:1,x\na",
         {.LineEnd = LineEnding::Lf,
          .FinalLineEnd = false,
          .Header = "#EXTM3U\n#PLAYLIST:Mix\n#extenc:UTF-8\n",
          .Entries = {"a"},
          .Before = {"#EXTINF:1,x\n"},
          .Ends = {Own}}},
        {"a header line after another line is the entry's",
         "#EXTINF:1,x\r#EXTM3U\ra",
         {.LineEnd = LineEnding::Cr,
          .FinalLineEnd = false,
          .Entries = {"a"},
          .Before = {"#EXTINF:1,x\r#EXTM3U\r"},
          .Ends = {Own}}},
        {"byte order mark",
         "\xEF\xBB\xBF#EXTM3U\r\na\r\n",
         {.ByteOrderMark = true, .Header = "#EXTM3U\r\n", .Entries = {"a"}, .Before = {""}, .Ends = {Own}}},
        {"only comments",
         "#EXTM3U\n# nothing",
         {.LineEnd = LineEnding::Lf, .FinalLineEnd = false, .Header = "#EXTM3U\n", .After = "# nothing"}},
        {"a blank before # makes an entry",
         " #x",
         {.FinalLineEnd = false, .Entries = {" #x"}, .Before = {""}, .Ends = {Own}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseM3u(c.Text), c.File);
        // Formats the expected struct and not the parsed one, so a mistake in the parser cannot
        // hide one in the writer.
        EXPECT_EQ(FormatM3uFile(c.File), c.Text);
    }
}

// Saving an opened playlist must not disturb what the user did not touch, so parsing and
// formatting have to cancel out even for mixed line ends, blank lines and a missing final line
// end. With two byte order marks, the first becomes the flag and the second stays in the entry.
TEST(M3uText, AFileReadWholeIsWrittenBackByteForByte) {
    const std::string texts[] = {
        "",
        "a.mp3",
        "a.mp3\n",
        "a.mp3\r\nb.mp3\r\n",
        "a.mp3\rb.mp3\r",
        "#EXTM3U\n#EXTINF:1,x\na.mp3\n\n\nb.mp3\n\n",
        "\xEF\xBB\xBF#EXTM3U\r\n\r\n#EXTINF:1,x\r\na.mp3",
        "a\r\rb",
        "a\n\r b\r\n",
        "a\nb\r\nc\rd\n",
        "\n\n",
        "\r\n",
        "#EXTM3U",
        "#EXTM3U\r\n\r\n",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\xEF\xBB\xBFx\n",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(FormatM3uFile(ParseM3u(text)), text) << testing::PrintToString(text);
}

// The first line end in the text decides: "#EXTM3U\ra.mp3\r\n" gives the new entry a CR although
// the entry above it ends in CR LF. Without any line end CR LF is used. Whether the text ends in a
// line end stays as it was, and lines after the last entry stay behind the new one.
TEST(M3uText, EntriesAddedTakeTheFilesLineEnd) {
    struct Case {
        std::string Text, Written;
    };
    const Case cases[] = {
        {"#EXTM3U\na.mp3\n", "#EXTM3U\na.mp3\nnew.mp3\n"},
        {"#EXTM3U\ra.mp3\r\n", "#EXTM3U\ra.mp3\r\nnew.mp3\r"},
        {"a.mp3\nb.mp3", "a.mp3\nb.mp3\nnew.mp3"}, // still no line end at the end
        {"#EXTM3U", "#EXTM3U\r\nnew.mp3"},
        {"", "new.mp3\r\n"},
        {"#EXTM3U\n# end", "#EXTM3U\nnew.mp3\n# end"},
    };
    for (const Case& c : cases) {
        M3uFile file = ParseM3u(c.Text);
        file.Entries.push_back("new.mp3");
        // An entry needs its element in all three lists. The empty Before means that no comment
        // stands above it.
        file.Before.emplace_back();
        file.Ends.push_back(LineEnding::File);
        EXPECT_EQ(FormatM3uFile(file), c.Written) << testing::PrintToString(c.Text);
    }
}

// The last #EXTINF line above an entry counts. Its time loses any fraction, is -1 when missing and
// stops at INT32_MAX. Names begin after the first comma outside quotes, so a quote left open
// leaves them empty. The first " - " parts artist from title: "A - B - C" gives "A" and "B - C";
// without one, all of it is the title. Bytes such as E9 are not converted at this stage.
TEST(M3uText, ExtInfGivesTimeArtistAndTitle) {
    struct Case {
        const char* Before;
        // Empty when there is no such line, which differs from a line that gives only a time, as
        // "#EXTINF:3" does.
        std::optional<ExtInf> Info;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"#EXTM3U\r\n# comment\r\n", std::nullopt},
        {"#EXTINF:250,Band - Song\r\n", ExtInf{250, "Band", "Song"}},
        {"#EXTINF:250, Band  -  Song \r\n", ExtInf{250, "Band", "Song"}},
        {"#EXTINF:-1,Radio\r\n", ExtInf{-1, "", "Radio"}},
        {"#EXTINF:12.75,A - B - C\r\n", ExtInf{12, "A", "B - C"}},
        {"#extinf:3,x\r\n", ExtInf{3, "", "x"}},
        {"#EXTINF:3\r\n", ExtInf{3, "", ""}},
        {"#EXTINF:,Only - Names\r\n", ExtInf{-1, "Only", "Names"}},
        {"#EXTINF:0 tvg-name=\"a, b\" logo=\"x\",Who - What\r\n", ExtInf{0, "Who", "What"}},
        {"#EXTINF:5 note=\"open,Who - What\r\n", ExtInf{5, "", ""}},
        {"#EXTINF:99999999999999,Long\r\n", ExtInf{INT32_MAX, "", "Long"}},
        {"#EXTINF:1,First\r\n#EXTINF:2,Second\r\n#EXTGRP:x\r\n", ExtInf{2, "", "Second"}},
        {"#EXTINF:4,Caf\xE9 - \xE9t\xE9\r\n", ExtInf{4, "Caf\xE9", "\xE9t\xE9"}},
        {"#EXTINF:7,Band - \r\n", ExtInf{7, "Band", ""}},
        {"#EXTINF:7, - Song\r\n", ExtInf{7, "", "Song"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindExtInf(c.Before), c.Info) << c.Before;
}

// Only an empty host or localhost names a local file, and the path must begin with a slash.
// Percent codes become bytes, but a "%" without two hex digits after it stays: "/100%25%zz%4.mp3%"
// gives "/100%%zz%4.mp3%". A URL with %00 names nothing, since a NUL would cut the path short when
// it is handed to the system.
TEST(M3uText, FileUrlsNameLocalPaths) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file:///home/ann/My%20Music/a%2Bb.mp3", "/home/ann/My Music/a+b.mp3"},
        {"file://localhost/a.mp3", "/a.mp3"},
        {"FILE://LocalHost/a.mp3", "/a.mp3"},
        {"file:/a.mp3", "/a.mp3"},
        {"file:///caf%C3%A9%e9.mp3", "/caf\xC3\xA9\xE9.mp3"},
        {"file:///100%25%zz%4.mp3%", "/100%%zz%4.mp3%"},
        {"file:///a%2Fb", "/a/b"},
        {"file://server/share/a.mp3", std::nullopt},
        {"file://", std::nullopt},
        {"file:a.mp3", std::nullopt},
        {"file:///etc/passwd%00.mp3", std::nullopt},
        {"http://host/a.mp3", std::nullopt},
        {"/home/ann/a.mp3", std::nullopt},
    };
    for (const auto& [url, path] : cases)
        EXPECT_EQ(FileUrlPath(url), path) << url;
}

// An entry with backslashes is tried as written first, then with slashes, and is kept as written
// if neither exists. So a Linux file that really has a backslash in its name wins over
// "sub/a.mp3". With slashes, "\m\a.mp3" begins at the root and not in the folder. A file URL with
// a foreign host is treated as a plain relative name.
TEST(M3uText, EntriesAreFoundBesideThePlaylist) {
    struct Case {
        const char* Entry;
        const char* Folder;
        std::vector<std::string> Existing;
        const char* Path;
        bool Relative;
    };
    const Case cases[] = {
        {"/m/a.mp3", "/lists", {}, "/m/a.mp3", false},
        {"a.mp3", "/lists", {}, "/lists/a.mp3", true},
        {"../m/a.mp3", "/lists", {}, "/lists/../m/a.mp3", true},
        {"a.mp3", "", {}, "/a.mp3", true},
        {"a.mp3", ".", {}, "./a.mp3", true},
        {"a.mp3", "/", {}, "/a.mp3", true},
        {"file:///m/a%20b.mp3", "/lists", {}, "/m/a b.mp3", false},
        {"file://elsewhere/a.mp3", "/lists", {}, "/lists/file://elsewhere/a.mp3", true},
        {"sub\\a.mp3", "/lists", {"/lists/sub/a.mp3"}, "/lists/sub/a.mp3", true},
        {"sub\\a.mp3", "/lists", {"/lists/sub\\a.mp3", "/lists/sub/a.mp3"}, "/lists/sub\\a.mp3", true},
        {"sub\\a.mp3", "/lists", {}, "/lists/sub\\a.mp3", true},
        {"\\m\\a.mp3", "/lists", {"/m/a.mp3"}, "/m/a.mp3", true},
        {"C:\\m\\a.mp3", "/lists", {}, "/lists/C:\\m\\a.mp3", true},
        {"/m\\a.mp3", "/lists", {"/m/a.mp3"}, "/m/a.mp3", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const auto exists = [&](const std::string& path) {
            asked.push_back(path);
            return std::find(c.Existing.begin(), c.Existing.end(), path) != c.Existing.end();
        };
        EXPECT_EQ(EntryPath(c.Entry, c.Folder, exists), c.Path) << c.Entry;
        // Judged by the entry as written, without the disk: "\m\a.mp3" counts as relative even
        // where it is found at /m/a.mp3.
        EXPECT_EQ(IsRelativeEntry(c.Entry), c.Relative) << c.Entry;
        // Only an entry with backslashes needs the disk.
        if (std::string_view(c.Entry).find('\\') == std::string_view::npos) {
            EXPECT_TRUE(asked.empty()) << c.Entry;
        }
    }
    // The root folder comes back as an empty string and a bare name's folder as ".", the same
    // forms the table passes in: joined with a slash they give "/a.mp3" and "./a.mp3".
    EXPECT_EQ(FolderOfFile("/lists/party.m3u"), "/lists");
    EXPECT_EQ(FolderOfFile("/party.m3u"), "");
    EXPECT_EQ(FolderOfFile("party.m3u"), ".");
}

TEST(M3uText, EveryEntryEndsInCrLf) {
    EXPECT_EQ(FormatM3u({"/A/one.mp3", "/B/two.mp3"}), "/A/one.mp3\r\n/B/two.mp3\r\n");
    EXPECT_EQ(FormatM3u({}), "");
    EXPECT_EQ(FormatM3u({"x"}), "x\r\n");
}

// The reader drops one byte order mark at the start. Without a further mark in front, this entry
// would come back as "#x.mp3", a comment and no entry at all. The writer therefore puts a mark
// before a first entry that begins with these bytes.
TEST(M3uText, AnEntryBeginningWithTheMarksBytesReadsBackWhole) {
    // Found by fuzzing: written first, such an entry lost its first bytes to the reader.
    const std::string odd = "\xEF\xBB\xBF#x.mp3";
    EXPECT_EQ(FormatM3u({odd, "b"}), "\xEF\xBB\xBF" + odd + "\r\nb\r\n");
    EXPECT_EQ(ParseM3u(FormatM3u({odd, "b"})).Entries, (Lines{odd, "b"}));
    for (const std::string& entry : {odd, std::string(Utf8ByteOrderMark)}) {
        const M3uFile again =
            ParseM3u(FormatM3uFile({.Entries = {entry}, .Before = {""}, .Ends = {LineEnding::File}}));
        EXPECT_EQ(again.Entries, Lines{entry});
        // The struct did not ask for a mark; the one read back is the one the writer added.
        EXPECT_TRUE(again.ByteOrderMark);
    }
    // A mark that was asked for is written once when the text after it does not begin with the
    // same bytes.
    EXPECT_EQ(FormatM3uFile({.ByteOrderMark = true,
                             .Header = "#EXTM3U\r\n",
                             .Entries = {"a"},
                             .Before = {""},
                             .Ends = {LineEnding::File}}),
              "\xEF\xBB\xBF#EXTM3U\r\na\r\n");
}

// Keys count from 1, and an empty list still gets its header and a count of 0.
TEST(PlsText, ExportIsByteExact) {
    EXPECT_EQ(FormatPls({"/A/one.mp3", "/B/two.mp3"}),
              "[playlist]\r\nNumberOfEntries=2\r\nFile1=/A/one.mp3\r\nFile2=/B/two.mp3\r\n");
    EXPECT_EQ(FormatPls({}), "[playlist]\r\nNumberOfEntries=0\r\n");
}

// The count is an upper limit for the key numbers and not a promise: gaps are skipped, and no
// count means no entries. Entries come out by number and not by line, so File3 precedes File500
// even when listed after it. Keys ignore case but must match otherwise, so "File1 " and "File01"
// are not File1. Of repeated keys the first wins.
TEST(PlsText, EntriesAreLookedUpByKey) {
    struct Case {
        const char* Name;
        std::string Text;
        Lines Entries;
    };
    const Case cases[] = {
        {"as exported",
         "[playlist]\r\nNumberOfEntries=2\r\nFile1=/A/one.mp3\r\nFile2=/B/two.mp3\r\n",
         {"/A/one.mp3", "/B/two.mp3"}},
        {"any case, any order, no header",
         "numberofentries=2\r\nfile2=/B/two.mp3\r\nFILE1=/A/one.mp3",
         {"/A/one.mp3", "/B/two.mp3"}},
        {"a gap", "NumberOfEntries=3\nFile1=a\nFile3=c", {"a", "c"}},
        {"blank before = in a file key", "NumberOfEntries=1\nFile1 = a", {}},
        {"blank before = in the count key", "NumberOfEntries =1\nFile1=a", {}},
        {"keys beyond the count", "[playlist]\nNumberOfEntries=2\nFile1=a\nFile2=b\nFile3=c", {"a", "b"}},
        {"no count", "File1=a\nFile2=b", {}},
        {"count not a number", "NumberOfEntries=abc\nFile1=a", {}},
        {"negative count", "NumberOfEntries=-1\nFile1=a", {}},
        {"count read like atol", "NumberOfEntries=  2x\nFile1=a\nFile2=b", {"a", "b"}},
        {"first line of a key wins", "NumberOfEntries=1\nFile1=first\nfile1=second", {"first"}},
        {"first count wins", "NumberOfEntries=1\nNumberOfEntries=2\nFile1=a\nFile2=b", {"a"}},
        {"value untrimmed, = kept", "NumberOfEntries=1\nFile1= a=b ", {" a=b "}},
        {"leading zero is another key", "NumberOfEntries=1\nFile01=a", {}},
        {"header anywhere", "File1=a\r\n[playlist]\r\nNumberOfEntries=1", {"a"}},
        {"empty value stays an entry", "NumberOfEntries=2\nFile1=\nFile2=b", {"", "b"}},
        {"huge count, few lines", "NumberOfEntries=99999999999999999999\nFile500=e\nFile3=c", {"c", "e"}},
        {"lines without =", "NumberOfEntries=1\nTitle\nFile1=a", {"a"}},
        {"text ends at NUL", "NumberOfEntries=2\nFile1=a\0File2=b"s, {"a"}},
        {"byte order mark before the first key", "\xEF\xBB\xBFNumberOfEntries=1\nFile1=a", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePls(c.Text), c.Entries) << c.Name;
}

// The first "=" ends the key, so "Title1=Song = One" keeps the second one in its value, and
// "=nameless" has an empty key. A line without "=" is no key. Value gives an empty text for a
// missing key, so Contains is needed to tell that from an empty value.
TEST(PlsText, IndexFindsAnyKeyWithoutRegardToCase) {
    const PlsKeyIndex index("[playlist]\nTitle1=Song = One\nLENGTH1=-1\n=nameless\nversion=2\n");
    EXPECT_EQ(index.Value("title1"), "Song = One");
    EXPECT_EQ(index.Value("Length1"), "-1");
    EXPECT_EQ(index.Value("Version"), "2");
    EXPECT_EQ(index.Value(""), "nameless");
    EXPECT_TRUE(index.Contains("VERSION"));
    EXPECT_FALSE(index.Contains("[playlist]"));
    EXPECT_EQ(index.Value("Title"), "");
    EXPECT_TRUE(index.Files().empty());

    // Files lists the numbered keys in order, each once with its first value: five lines leave 1
    // and 3. File02 can be looked up by its exact key, but is not listed and does not answer for
    // File2.
    const PlsKeyIndex files("file3=c\nFile1=a\nFILE3=later\nFile02=b\nfile1=again\n");
    EXPECT_EQ(files.Value("File3"), "c");
    EXPECT_EQ(files.Value("FILE1"), "a");
    EXPECT_EQ(files.Value("File02"), "b");
    EXPECT_EQ(files.Value("File2"), "");
    EXPECT_FALSE(files.Contains("File2"));
    ASSERT_EQ(files.Files().size(), 2u);
    EXPECT_EQ(files.Files()[0].Number, 1);
    EXPECT_EQ(files.Files()[0].Value, "a");
    EXPECT_EQ(files.Files()[1].Value, "c");
}

// Leading white space, line ends included, is skipped, then one sign and the digits up to the
// first other character. A blank after the sign leaves no digits, so "- 5" is 0. Numbers too large
// for a long stop at its limits.
TEST(PlsText, LeadingNumberReadsLikeAtol) {
    const std::pair<const char*, long> cases[] = {
        {"", 0},
        {"12", 12},
        {"  \t+7z", 7},
        {"-3", -3},
        {"x1", 0},
        {"\n5", 5},
        {"- 5", 0},
        {"007", 7},
        {"99999999999999999999", LONG_MAX},
        {"-99999999999999999999", LONG_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseLeadingNumber(text), value) << text;
}

// Case matters and only the very end of the name counts, so "party.M3U" gets a second ending, and
// so does "x.m3u.bak".
TEST(SaveEndings, AppendedUnlessPresentExactly) {
    struct Case {
        std::string (*Apply)(const std::string&);
        const char* Name;
        const char* Result;
    };
    const Case cases[] = {
        {WithM3uEnding, "party", "party.m3u"},
        {WithM3uEnding, "party.m3u", "party.m3u"},
        {WithM3uEnding, "party.M3U", "party.M3U.m3u"},
        {WithM3uEnding, "/l/x.m3u.bak", "/l/x.m3u.bak.m3u"},
        {WithM3uEnding, "", ".m3u"},
        {WithPlsEnding, "mix", "mix.pls"},
        {WithPlsEnding, "mix.PLS", "mix.PLS.pls"},
        {WithPlsEnding, "mix.pls", "mix.pls"},
        {WithHtmlEnding, "list", "list.html"},
        {WithHtmlEnding, "list.htm", "list.htm.html"},
        {WithHtmlEnding, "list.HTML", "list.HTML.html"},
        {WithHtmlEnding, "list.html", "list.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Apply(c.Name), c.Result) << c.Name;
}

// A name that already ends in exactly .m3u or .m3u8 stays as chosen. Any other takes .m3u8 if the
// playlist's present file has that ending, otherwise .m3u, also when there is no file yet.
// "party.M3U8" is not an exact match and so becomes "party.M3U8.m3u8".
TEST(SaveEndings, SaveAsKeepsAnM3u8Ending) {
    const std::array<const char*, 3> cases[] = {
        // chosen name, the playlist's file, the name written
        {"party", "", "party.m3u"},
        {"party", "/l/old.m3u", "party.m3u"},
        {"party", "/l/old.m3u8", "party.m3u8"},
        {"party.m3u8", "", "party.m3u8"},
        {"party.m3u", "/l/old.m3u8", "party.m3u"},
        {"party.M3U8", "/l/old.m3u8", "party.M3U8.m3u8"},
        {"party.M3U", "/l/old.m3u", "party.M3U.m3u"},
    };
    for (const auto& [chosen, playlist, written] : cases)
        EXPECT_EQ(WithPlaylistEnding(chosen, playlist), written) << chosen << " " << playlist;
}

} // namespace
