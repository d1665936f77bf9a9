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

TEST(GenreText, ShowsTheDoubledAmpersandOnce) {
    EXPECT_EQ(GenreText(GenreNames[14]), "R&B");
    EXPECT_EQ(GenreText("Rock"), "Rock");
    EXPECT_EQ(GenreText("a & b"), "a & b");
    EXPECT_EQ(GenreText(""), "");
}
