#include "mp3info/TextEncoding.h"
#include "mp3info/TrackInfo.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TextEncoding, ShownTextReadsUtf8AsItIsAndAnythingElseAsWindows1252) {
    struct Case {
        std::string Bytes, Shown;
    };
    const Case cases[] = {
        {"plain & simple", "plain & simple"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},                                         // UTF-8 stays
        {"Caf\xE9", "Caf\xC3\xA9"},                                             // Latin-1 from an old tagger
        {"\x93quoted\x94 \x80", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"}, // Windows-1252 range
        {"\x81\x8D", "\xC2\x81\xC2\x8D"},                 // undefined there: kept, not replaced
        {"\xC3", "\xC3\x83"},                             // a cut sequence is not UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                 // an overlong form is not UTF-8 either
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // nor is a surrogate
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(ShownText(c.Bytes), c.Shown);
        EXPECT_TRUE(IsValidUtf8(ShownText(c.Bytes)));
        EXPECT_EQ(ShownText(ShownText(c.Bytes)), c.Shown); // showing twice changes nothing
    }
}

TEST(TextEncoding, TagFieldBytesAreNarrowWhenTheyCanBeAndAlwaysReadBackAsTheText) {
    struct Case {
        std::string Text;
        size_t Room;
        std::string Bytes;
    };
    const std::string alpha = "\xCE\xB1"; // a Greek alpha: no Windows-1252 byte
    const Case cases[] = {
        {"Caf\xC3\xA9", 30, "Caf\xE9"},
        {"\xE2\x82\xAC 5", 30, "\x80 5"},
        {"Caf\xE9", 30, "Caf\xE9"},                   // stray Latin-1 in stays Latin-1
        {"\xC3\x83\xC2\xA9", 30, "\xC3\x83\xC2\xA9"}, // "Ã©" as C3 A9 would read as "é"
        {alpha + "bc", 30, alpha + "bc"},
        {"ab" + alpha + alpha, 5, "ab" + alpha}, // cut at a character boundary
        {"abc" + alpha + "d", 4, "abc"},         // nothing after the one that did not fit
        {std::string(40, 'x'), 30, std::string(30, 'x')},
        {"19971", 4, "1997"},
        {std::string("a\0b", 3), 30, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string bytes = TagFieldBytes(c.Text, c.Room);
        EXPECT_EQ(bytes, c.Bytes);
        EXPECT_LE(bytes.size(), c.Room);
    }
    // Whatever was typed, the stored bytes show as the start of the typed text.
    for (const std::string& text : std::vector<std::string>{
             "Caf\xC3\xA9 au lait", "\xC3\x83\xC2\xA9t\xC3\xA9", "r\xC3\xA9sum\xC3\xA9 " + alpha}) {
        for (size_t room = 0; room <= 30; ++room) {
            const std::string shown = ShownText(TagFieldBytes(text, room));
            EXPECT_EQ(text.compare(0, shown.size(), shown), 0) << text << " in " << room;
        }
    }
}

TEST(TextEncoding, AnUnchangedFieldKeepsItsFormerBytes) {
    // Opening a tag and confirming it rewrites exactly what was there, in either encoding.
    for (const std::string& former : std::vector<std::string>{"Caf\xE9", "Caf\xC3\xA9", "Song   ", ""})
        EXPECT_EQ(EditedFieldBytes(ShownText(former), former, 30), former);
    EXPECT_EQ(EditedFieldBytes("Caf\xC3\xA9s", "Caf\xC3\xA9", 30), "Caf\xE9s");
}

// Sets the codepage for one test and puts Western back, whatever happens.
class CodepageScope {
public:
    explicit CodepageScope(TagCodepage codepage) { SetTagCodepage(codepage); }
    ~CodepageScope() { SetTagCodepage(TagCodepage::Western); }
};

TEST(TextEncoding, EachCodepageReadsAndWritesItsOwnBytes) {
    struct Case {
        TagCodepage Codepage;
        std::string Bytes, Text;
    };
    const Case cases[] = {
        {TagCodepage::Western, "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {TagCodepage::CentralEuropean, "\xA3\xF3\x64\x9F", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},       // Łódź
        {TagCodepage::Cyrillic, "\xCA\xE8\xED\xEE", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE"},          // Кино
        {TagCodepage::Greek, "\xC1\xE8\xDE\xED\xE1", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"}, // Αθήνα
        {TagCodepage::Turkish, "\xDDstanbul", "\xC4\xB0stanbul"},                                 // İstanbul
        {TagCodepage::Hebrew, "\xF9\xEC\xE5\xED", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},            // שלום
        {TagCodepage::Arabic, "\xD3\xE1\xC7\xE3", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},            // سلام
        {TagCodepage::Baltic, "\xC0\xFEuolas", "\xC4\x84\xC5\xBEuolas"},                          // Ąžuolas
        {TagCodepage::Japanese, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},                  // 日本
        {TagCodepage::SimplifiedChinese, "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},         // 中文
        {TagCodepage::TraditionalChinese, "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},        // 中文
        {TagCodepage::Korean, "\xC7\xD1\xB1\xB9", "\xED\x95\x9C\xEA\xB5\xAD"},                    // 한국
    };
    ASSERT_EQ(std::size(cases), TagCodepageNames.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.Codepage).Caption);
        EXPECT_EQ(NameOf(c.Codepage).Codepage, c.Codepage);
        EXPECT_EQ(TagCodepageOf(NameOf(c.Codepage).Stored), c.Codepage);
        const CodepageScope scope(c.Codepage);
        EXPECT_EQ(ShownText(c.Bytes), c.Text);
        EXPECT_EQ(TagFieldBytes(c.Text, 30), c.Bytes); // typed, it is written in the codepage
        EXPECT_EQ(TagFieldBytes(c.Text + "!", 30), c.Bytes + "!");
        EXPECT_EQ(EditedFieldBytes(c.Text, c.Bytes, 30), c.Bytes);
        EXPECT_EQ(ShownText(c.Text), c.Text); // UTF-8 stays UTF-8 in every codepage
    }
    EXPECT_EQ(TagCodepageOf("windows-1251"), TagCodepage::Cyrillic);
    EXPECT_EQ(TagCodepageOf("KOI8-R"), std::nullopt);
    EXPECT_EQ(CurrentTagCodepage(), TagCodepage::Western);
}

TEST(TextEncoding, CodepagesKeepEveryByteAndFallBackToUtf8) {
    const CodepageScope scope(TagCodepage::Japanese);
    // A lead byte without its second byte, and one that leads nothing: their Latin-1 code points.
    EXPECT_EQ(ShownText("\x93\xFA\x93"), "\xE6\x97\xA5\xC2\x93");
    EXPECT_EQ(ShownText("a\xA0\xFD"), "a\xC2\xA0\xC3\xBD");
    // A character the codepage lacks makes the whole field UTF-8.
    const std::string euro = "\xE6\x97\xA5\xC3\xA9"; // 日é: é has no CP932 bytes
    EXPECT_EQ(TagFieldBytes(euro, 30), euro);
    // A double-byte character that does not fit is left out whole.
    EXPECT_EQ(TagFieldBytes("ab\xE6\x97\xA5\xE6\x97\xA5", 5), "ab\x93\xFA");
    EXPECT_EQ(TagFieldBytes("abcd\xE6\x97\xA5", 5), "abcd");
}

TEST(TextEncoding, ACutFieldShowsWhatIsKept) {
    const std::string cyrillic = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE"; // Кино: 8 bytes of UTF-8
    const std::string alpha = "\xCE\xB1";
    struct Case {
        TagCodepage Codepage;
        std::string Edited, Former;
        size_t Room;
        std::string Kept;
        bool Cut;
    };
    const Case cases[] = {
        {TagCodepage::Western, std::string(40, 'x'), "", 30, std::string(30, 'x'), true},
        {TagCodepage::Western, std::string(30, 'x'), "", 30, std::string(30, 'x'), false},
        {TagCodepage::Western, "19971", "", 4, "1997", true},
        {TagCodepage::Western, std::string(29, 'x') + "\xC3\xA9z", "", 30, std::string(29, 'x') + "\xC3\xA9",
         true},
        // UTF-8 cut at 30 bytes inside a character: the character goes whole.
        {TagCodepage::Western, std::string(29, 'x') + alpha, "", 30, std::string(29, 'x'), true},
        {TagCodepage::Western, std::string(22, 'x') + cyrillic, "", 28,
         std::string(22, 'x') + "\xD0\x9A\xD0\xB8\xD0\xBD", true},
        // The same text in Windows-1251 takes one byte a letter and fits.
        {TagCodepage::Cyrillic, std::string(22, 'x') + cyrillic, "", 28, std::string(22, 'x') + cyrillic,
         false},
        {TagCodepage::Japanese, std::string(29, 'x') + "\xE6\x97\xA5", "", 30, std::string(29, 'x'), true},
        {TagCodepage::Western, "Caf\xC3\xA9", "Caf\xE9", 30, "Caf\xC3\xA9", false}, // unchanged
        {TagCodepage::Western, "", "", 30, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Edited);
        const CodepageScope scope(c.Codepage);
        const TagFieldCut cut = CutTagField(c.Edited, c.Former, c.Room);
        EXPECT_EQ(cut.Kept, c.Kept);
        EXPECT_EQ(cut.Cut, c.Cut);
        EXPECT_EQ(cut.Kept, ShownText(EditedFieldBytes(c.Edited, c.Former, c.Room))); // what is written
    }
}

TEST(GenreText, ShowsTheDoubledAmpersandOnce) {
    EXPECT_EQ(GenreText(GenreNames[14]), "R&B");
    EXPECT_EQ(GenreText("Rock"), "Rock");
    EXPECT_EQ(GenreText("a & b"), "a & b");
    EXPECT_EQ(GenreText(""), "");
}
