// Finding rows: any column, case and accents folded, next and previous with wrapping, "n of N".
#include "PlaylistTestSupport.h"

#include "playlist/PlaylistFinder.h"

namespace {

PlaylistRow Row(std::string_view caption, std::string_view artist, std::string_view album = "",
                std::string_view comment = "") {
    return PlaylistRow({caption, artist, album, "", "", comment, "", "", ""});
}

const std::vector<PlaylistRow> Rows = {
    Row("01 - Caf\xC3\xA9 del Mar", "Various"),                           // Café
    Row("02 - Gruppa Krovi", "\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E"),         // КИНО
    Row("03 - \xE3\x81\x8B\xE3\x81\xAA", "", "\xE6\x97\xA5\xE6\x9C\xAC"), // かな, 日本
    Row("04 - Stra\xC3\x9F"
        "e",
        "Motorhead", "", "live"), // Straße
    Row("05 - CAFE", "M\xC3\xB6tley Cr\xC3\xBC"
                     "e"),                                    // Mötley Crüe
    Row("06 - \xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3", "kino"), // full-width ＡＢＣ
};

TEST(Finder, AnyColumnCaseAndAccentsFolded) {
    struct Case {
        std::string Query;
        std::vector<int> Rows;
    };
    const Case cases[] = {
        {"cafe", {0, 4}},
        {"CAF\xC3\x89", {0, 4}},                   // CAFÉ
        {"Cafe\xCC\x81", {0, 4}},                  // e and a combining accent
        {"\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE", {1}}, // кино: Cyrillic, folded; the Latin "kino" is not it
        {"kino", {5}},
        {"\xE6\x97\xA5\xE6\x9C\xAC", {2}}, // 日本
        {"\xE3\x81\x8B\xE3\x81\xAA", {2}}, // かな
        {"strasse", {3}},                  // ß folds to ss
        {"MOT", {3, 4}},                   // Motorhead, Mötley
        {"LIVE", {3}},                     // the comment column
        {"abc", {5}},                      // full-width letters
        {"05", {4}},                       // the numbers shown are texts too
        {"del mar", {0}},
        {"zzz", {}},
        {"", {}},
        {"e v", {}}, // never across two columns ("...Mar" and "Various")
    };
    PlaylistFinder finder;
    finder.Index(Rows, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Query);
        std::vector<int> found;
        FindResult result = finder.First(c.Query, 0);
        EXPECT_EQ(result.Count, int(c.Rows.size()));
        for (int i = 0; i < result.Count; ++i, result = finder.Next(c.Query, result.Row))
            found.push_back(result.Row);
        EXPECT_EQ(found, c.Rows);
        if (c.Rows.empty()) {
            EXPECT_EQ(result.Row, -1);
        }
    }
}

TEST(Finder, NextAndPreviousWrapAndCount) {
    PlaylistFinder finder;
    finder.Index(Rows, 1);
    struct Step {
        char Way; // 'f' first from the row, 'n' next, 'p' previous
        int From, Row, Match;
    };
    const Step steps[] = {
        {'f', 0, 0, 1}, {'f', 1, 4, 2}, {'f', 5, 0, 1}, // from a row after the last match: the first
        {'n', 0, 4, 2}, {'n', 4, 0, 1},                 // wraps to the top
        {'p', 4, 0, 1}, {'p', 0, 4, 2},                 // wraps to the bottom
        {'p', 2, 0, 1}, {'n', 2, 4, 2},                 // from a row that is no match
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, s.Way) + std::to_string(s.From));
        const FindResult result = s.Way == 'f'   ? finder.First("cafe", s.From)
                                  : s.Way == 'n' ? finder.Next("cafe", s.From)
                                                 : finder.Previous("cafe", s.From);
        EXPECT_EQ(result.Row, s.Row);
        EXPECT_EQ(result.Match, s.Match);
        EXPECT_EQ(result.Count, 2);
    }
    EXPECT_EQ(finder.Previous("zzz", 3).Row, -1);
    EXPECT_EQ(finder.Next("zzz", 3).Count, 0);
}

// A new state of the rows reuses the texts folded before: its answers are those of a finder that
// folds everything afresh, texts changed in place included.
TEST(Finder, ARefoldedStateAnswersAsAFreshOne) {
    std::vector<PlaylistRow> changed = Rows;
    changed.erase(changed.begin());                        // every row renumbered...
    changed[0] = Row(changed[0].Caption(), "Kin\xC3\xB6"); // ...one text changed
    changed.push_back(Row("07 - Cafe\xCC\x81 Noir", "\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E")); // a new row
    PlaylistFinder refolded, fresh;
    refolded.Index(Rows, 1);
    refolded.Index(changed, 2);
    fresh.Index(changed, 2);
    EXPECT_EQ(refolded.Folded(), fresh.Folded());
    const struct {
        const char* Query;
        int Count;
    } cases[] = {
        {"\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE", 1}, // the changed artist no longer holds КИНО; the new row does
        {"kino", 2},                             // Kinö and kino
        {"caf\xC3\xA9", 2},                      // CAFE, and Cafe with its accent
        {"cafe noir", 1},
        {"e noir", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refolded.First(c.Query, 0).Count, c.Count) << c.Query;
        EXPECT_EQ(fresh.First(c.Query, 0).Count, c.Count) << c.Query;
    }
}

TEST(Finder, FollowsThePlaylistsChanges) {
    ScratchFolder folder;
    const std::string a = WriteSizedMp3(folder.File("a.mp3"), 16'000, Id3v1{"Kino", "", "", "", "", 1});
    PlaylistModel model;
    PlaylistFinder finder;
    finder.Index(model);
    EXPECT_EQ(finder.First("kino", 0).Count, 0);
    model.AddFiles({a, a});
    finder.Index(model);
    EXPECT_EQ(finder.First("kino", 0).Count, 2);
    PlayState state{-1, false, false};
    model.RemoveFile(0, state);
    finder.Index(model);
    EXPECT_EQ(finder.First("kino", 0).Count, 1);
}

} // namespace
