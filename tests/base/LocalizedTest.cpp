// The texts of the Qt-free code: English without a catalogue, the catalogue's with one, the
// placeholders put in whatever order a translation gives them, and counts in their form.
#include "base/Localized.h"
#include "mp3info/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A catalogue of a made-up language: upper-cases what it knows, and says which form a count takes.
std::string Shouting(const char* context, const char* source, int count) {
    const std::string key = std::string(context) + "|" + source;
    std::string text;
    if (key == "Session|Cannot open file %1")
        text = "%1 CANNOT BE OPENED";
    else if (key == "Session|%n rows removed")
        text = count == 1 ? "ONE ROW GONE (%n)" : "%n ROWS GONE";
    else
        text = source;
    for (size_t at = text.find("%n"); count >= 0 && at != std::string::npos; at = text.find("%n"))
        text.replace(at, 2, std::to_string(count));
    return text;
}

// Puts the program's defaults back whatever a test installed.
struct CatalogueGuard {
    ~CatalogueGuard() {
        SetTextCatalogue(nullptr);
        SetDigitGroupSeparator(",");
    }
};

TEST(LocalizedTest, WithoutACatalogueEveryTextIsItsEnglishSource) {
    EXPECT_EQ(Localized("Session", "Cannot open file %1"), "Cannot open file %1");
    EXPECT_EQ(LocalizedCount("Session", "%n rows removed", nullptr, 3), "3 rows removed");
    EXPECT_EQ(LocalizedCount("Session", "%n of %n", nullptr, 12), "12 of 12");
    EXPECT_STREQ(TUNARIA_TR("Playlist", "Artist"), "Artist");
}

TEST(LocalizedTest, AnInstalledCatalogueGivesTheTextsAndTheirCountedForms) {
    CatalogueGuard guard;
    SetTextCatalogue(&Shouting);
    EXPECT_EQ(Substitute(Localized("Session", "Cannot open file %1"), {"/music/a.mp3"}),
              "/music/a.mp3 CANNOT BE OPENED");
    EXPECT_EQ(Localized("Session", "Unknown to it"), "Unknown to it");
    EXPECT_EQ(LocalizedCount("Session", "%n rows removed", nullptr, 1), "ONE ROW GONE (1)");
    EXPECT_EQ(LocalizedCount("Session", "%n rows removed", nullptr, 21), "21 ROWS GONE");
}

TEST(LocalizedTest, SubstitutePutsEachValueWhereItsNumberStandsAndNothingElse) {
    const struct {
        const char* Pattern;
        const char* Expected;
    } cases[] = {
        {"%1 (Track %2)", "Song (Track 7)"},
        {"%2. Titel: %1", "7. Titel: Song"},    // reordered by a translation
        {"100% of %1", "100% of Song"},         // a lone % stays
        {"%1%2%1", "Song7Song"},                // repeated, adjacent
        {"%3 is not there", "%3 is not there"}, // no third value: left as it is
        {"ends in %", "ends in %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Substitute(c.Pattern, {"Song", "7"}), c.Expected) << c.Pattern;
    // A value that itself holds %2 is not substituted again.
    EXPECT_EQ(Substitute("%1 and %2", {"%2", "x"}), "%2 and x");
}

TEST(LocalizedTest, ThousandsAreGroupedWithTheChosenLanguagesSeparator) {
    CatalogueGuard guard;
    EXPECT_STREQ(FormatThousands(3456641), "3,456,641");
    SetDigitGroupSeparator(".");
    EXPECT_STREQ(FormatThousands(3456641), "3.456.641");
    SetDigitGroupSeparator("\u202f"); // French: a narrow no-break space, three bytes
    EXPECT_STREQ(FormatThousands(-2147483647 - 1), "-2\u202f147\u202f483\u202f648");
    SetDigitGroupSeparator("too long a separator"); // never overruns the buffer: the English one instead
    EXPECT_STREQ(FormatThousands(1000), "1,000");
}

} // namespace
