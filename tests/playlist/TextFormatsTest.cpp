// M3U and PLS as text: line cutting, byte-exact output, key lookups and the save endings.
#include "PlaylistTestSupport.h"

#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"

#include <climits>

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(M3uText, LinesEndAtCrLfLoneCrLoneLfAndNul) {
    const std::pair<std::string, Lines> cases[] = {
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
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(ParseM3u(text), lines) << testing::PrintToString(text);
}

TEST(M3uText, EveryEntryEndsInCrLf) {
    EXPECT_EQ(FormatM3u({"/A/one.mp3", "/B/two.mp3"}), "/A/one.mp3\r\n/B/two.mp3\r\n");
    EXPECT_EQ(FormatM3u({}), "");
    EXPECT_EQ(FormatM3u({"x"}), "x\r\n");
}

TEST(PlsText, ExportIsByteExact) {
    EXPECT_EQ(FormatPls({"/A/one.mp3", "/B/two.mp3"}),
              "[playlist]\r\nNumberOfEntries=2\r\nFile1=/A/one.mp3\r\nFile2=/B/two.mp3\r\n");
    EXPECT_EQ(FormatPls({}), "[playlist]\r\nNumberOfEntries=0\r\n");
}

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
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePls(c.Text), c.Entries) << c.Name;
}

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

} // namespace
