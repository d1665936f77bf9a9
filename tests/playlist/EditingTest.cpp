// Editing: removal, moves past the current track, and the shuffle.
#include "PlaylistTestSupport.h"
#include "tests/support/PlaylistRows.h"

#include <filesystem>
#include <map>
#include <set>

namespace {

// Exercises the edits a playlist model offers: removing a row, moving one up or down, and
// shuffling. Small MP3 files of known length are written to a scratch folder and loaded as rows.
// An edit then runs with a play state, and captions, paths, total seconds, current track and
// returned status are compared with the expected values. Removal and moves are table driven, one
// table row per test. The tables rely on the rows being a, b, c, d with 10, 20, 30 and 40 seconds,
// so changing a length or tag means reworking the expected totals and texts.
constexpr int64_t BytesPerSecond = 16'000;

// Rows a (10 s), b (20 s, tagged "Bee"), c (30 s), d (40 s, tagged "Dee") in a fresh folder.
class Abcd {
public:
    Abcd() {
        // Sizes are seconds times 16,000 bytes, so a.mp3 has 160,000 bytes and counts as 10 s.
        // Only b and d carry a tag, which lets one playlist show both caption sources: the tag
        // title and the bare file name.
        paths = {WriteSizedMp3(folder.File("a.mp3"), 10 * BytesPerSecond),
                 WriteSizedMp3(folder.File("b.mp3"), 20 * BytesPerSecond, Id3v1{"Bee", "", "", "", "", 0}),
                 WriteSizedMp3(folder.File("c.mp3"), 30 * BytesPerSecond),
                 WriteSizedMp3(folder.File("d.mp3"), 40 * BytesPerSecond, Id3v1{"Dee", "", "", "", "", 0})};
    }
    // Takes the first rows paths, so rows must lie between 0 and 4; 0 gives an empty playlist. The
    // loaded model counts as unmodified, which the later checks of PlaylistModified depend on.
    PlaylistModel Model(int rows) const {
        PlaylistModel model;
        LoadPlaylistRows(model, std::vector<std::string>(paths.begin(), paths.begin() + rows));
        return model;
    }
    // The rows' titles in order ("a", "Bee", ...), checked against the paths they stand for.
    std::vector<std::string> Titles(const PlaylistModel& model) const {
        std::vector<std::string> titles;
        for (int row = 0; row < model.RowCount(); ++row) {
            const std::string caption(model.CellText(row, 0));
            // Row numbers are padded to two digits: row 8 gives "09 - ", row 9 gives "10 - ".
            const std::string prefix = (row < 9 ? "0" : "") + std::to_string(row + 1) + " - ";
            EXPECT_EQ(caption.substr(0, prefix.size()), prefix) << caption;
            const std::string title = caption.substr(prefix.size());
            const std::string name = model.Path(row).substr(model.Path(row).rfind('/') + 1);
            static const std::map<std::string, std::string> tagged{{"b.mp3", "Bee"}, {"d.mp3", "Dee"}};
            // Compares the caption with the path of the same row, so an edit that moved one but
            // not the other fails here even if the titles come out in the expected order.
            EXPECT_EQ(title, tagged.count(name) ? tagged.at(name) : name) << "row and path out of step";
            // Cuts at the first dot, so "a.mp3" becomes "a". A tag title without a dot stays
            // whole, because find then returns npos.
            titles.push_back(title.substr(0, title.find('.')));
        }
        return titles;
    }
    ScratchFolder folder;
    std::vector<std::string> paths;
};

using Titles = std::vector<std::string>;

// One removal: the playlist and play state before it, and what must hold after it. An empty
// PlaylistTime or PlayStatus means the call must leave that text unset, not set it to an empty
// string. A SelectRow of -1 means no row is to be selected.
struct RemoveCase {
    const char* Name;
    int Rows;
    int Selected;
    PlayState Before;
    PlaylistOutcome Outcome;
    Titles After;
    int CurrentAfter;
    int32_t SecondsAfter;
    std::optional<std::string> PlaylistTime;
    std::optional<std::string> PlayStatus;
    int SelectRow;
};

// The current index follows its track: with track 3 current in four rows, removing row 0 makes it
// 2 and leaves 20 + 30 + 40 = 90 s. Removing a row below it leaves the index alone, and so does
// removing the stopped current track, whose index then names the next row. The selection stays at
// the removed index if a row is still there, otherwise it is -1. Emptying the list leaves even an
// index of 5 untouched.
const RemoveCase RemoveCases[] = {
    {"middle row",
     3,
     1,
     {0, false, false},
     PlaylistOutcome::Done,
     {"a", "c"},
     0,
     40,
     " Playlist Time: 00:40",
     std::nullopt,
     1},
    {"above the playing track, tagged",
     4,
     0,
     {3, true, true},
     PlaylistOutcome::Done,
     {"Bee", "c", "Dee"},
     2,
     90,
     " Playlist Time: 01:30",
     "Playing... Dee (Track 3)",
     0},
    {"above the playing track, untagged",
     3,
     0,
     {2, true, true},
     PlaylistOutcome::Done,
     {"Bee", "c"},
     1,
     50,
     " Playlist Time: 00:50",
     "Playing... c.mp3 (Track 2)",
     0},
    {"below the playing track",
     3,
     2,
     {0, true, true},
     PlaylistOutcome::Done,
     {"a", "Bee"},
     0,
     30,
     " Playlist Time: 00:30",
     "Playing... a.mp3 (Track 1)",
     -1},
    {"single file playing: no play text",
     3,
     0,
     {2, true, false},
     PlaylistOutcome::Done,
     {"Bee", "c"},
     1,
     50,
     " Playlist Time: 00:50",
     std::nullopt,
     0},
    {"the playing track is refused",
     3,
     1,
     {1, true, true},
     PlaylistOutcome::Refused,
     {"a", "Bee", "c"},
     1,
     60,
     std::nullopt,
     std::nullopt,
     -1},
    {"the current track while stopped",
     3,
     1,
     {1, false, true},
     PlaylistOutcome::Done,
     {"a", "c"},
     1,
     40,
     " Playlist Time: 00:40",
     std::nullopt,
     1},
    {"nothing selected",
     3,
     -1,
     {0, false, false},
     PlaylistOutcome::NothingToDo,
     {"a", "Bee", "c"},
     0,
     60,
     std::nullopt,
     std::nullopt,
     -1},
    {"the only row",
     1,
     0,
     {0, false, false},
     PlaylistOutcome::Done,
     {},
     0,
     0,
     " Playlist Total: 00:00",
     std::nullopt,
     -1},
    {"the only row keeps the current track",
     1,
     0,
     {5, true, true},
     PlaylistOutcome::Done,
     {},
     5,
     0,
     " Playlist Total: 00:00",
     std::nullopt,
     -1},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.Name;
}

class Removal : public testing::TestWithParam<RemoveCase> {};

TEST_P(Removal, KeepsRowsPathsAndCurrentTrackInStep) {
    const RemoveCase& c = GetParam();
    Abcd files;
    PlaylistModel model = files.Model(c.Rows);
    // A copy, because RemoveFile adjusts CurrentTrack in the state it is given while the table is
    // constant.
    PlayState state = c.Before;
    const PlaylistResult result = model.RemoveFile(c.Selected, state);

    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_EQ(files.Titles(model), c.After);
    EXPECT_EQ(model.PlaylistPaths().size(), c.After.size());
    EXPECT_EQ(state.CurrentTrack, c.CurrentAfter);
    EXPECT_EQ(model.PlaylistSeconds(), c.SecondsAfter);
    EXPECT_EQ(result.Status.PlaylistTime, c.PlaylistTime);
    EXPECT_EQ(result.Status.PlayStatus, c.PlayStatus);
    EXPECT_EQ(result.SelectRow, c.SelectRow);
    EXPECT_EQ(model.PlaylistModified(), c.Outcome == PlaylistOutcome::Done);
    // Emptying the playlist is Done and marks it modified, yet does not report a changed track
    // list; hence the extra condition on the row count.
    EXPECT_EQ(result.TrackListChanged, c.Outcome == PlaylistOutcome::Done && c.Rows > 1);
    if (c.Outcome == PlaylistOutcome::Refused) {
        EXPECT_EQ(result.Message, "You cannot remove a file while it is playing!");
    }
}

INSTANTIATE_TEST_SUITE_P(Playlist, Removal, testing::ValuesIn(RemoveCases), [](const auto& info) {
    std::string name = info.param.Name;
    // GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
    // unique. "middle row" becomes "middle_row", so two cases must differ in more than
    // punctuation. The cast matters because isalnum is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(Removal, UnreadableTrackSubtractsNothing) {
    Abcd files;
    PlaylistModel model = files.Model(3);
    // The file disappears after loading, so its 20 s can no longer be read when the row goes. The
    // total therefore stays at 60 s although only a and c remain.
    std::filesystem::remove(files.paths[1]);
    PlayState state{0, false, false};
    const PlaylistResult result = model.RemoveFile(1, state);
    EXPECT_EQ(model.PlaylistSeconds(), 60);
    EXPECT_EQ(result.Status.PlaylistTime, " Playlist Time: 01:00");
}

TEST(Removal, UnreadableTrackSubtractsTheTimeItsRowShows) {
    ScratchFolder folder;
    const std::string a = WriteSizedMp3(folder.File("a.mp3"), 60 * BytesPerSecond);
    PlaylistModel model;
    // The two absent tracks get their times from their "#EXTINF" lines: 100 + 60 + 7 = 167 s.
    // Removing the first leaves 67 and removing the last leaves 60, the length of the one real
    // file.
    model.OpenPlaylist(folder.Write(
        "l.m3u", "#EXTINF:100,X - Gone\r\ngone.mp3\r\na.mp3\r\n#EXTINF:7,Y - Also\r\nalso.mp3\r\n"));
    EXPECT_EQ(model.PlaylistSeconds(), 167);
    PlayState state{-1, false, false};
    model.RemoveFile(0, state);
    EXPECT_EQ(model.PlaylistSeconds(), 67);
    model.RemoveFile(1, state);
    EXPECT_EQ(model.PlaylistSeconds(), 60);
    EXPECT_EQ(model.PlaylistPaths(), std::vector<std::string>{a});
}

TEST(Removal, RenumbersPastOneHundred) {
    Abcd files;
    PlaylistModel model;
    // The same path fills all 101 rows, so duplicates must stay separate rows. After one removal
    // the captions have to shrink from three digits to two at the right place: row 98 reads "99"
    // and row 99 reads "100".
    LoadPlaylistRows(model, std::vector<std::string>(101, files.paths[0]));
    EXPECT_EQ(model.CellText(100, 0), "101 - a.mp3");
    PlayState state{-1, false, false};
    model.RemoveFile(0, state);
    EXPECT_EQ(model.CellText(0, 0), "01 - a.mp3");
    EXPECT_EQ(model.CellText(98, 0), "99 - a.mp3");
    EXPECT_EQ(model.CellText(99, 0), "100 - a.mp3");
    EXPECT_EQ(model.PlaylistSeconds(), 1000);
}

// One move, upward or downward, with the order, current index and selection expected after it.
struct MoveCase {
    const char* Name;
    bool Up;
    int Rows;
    int Selected;
    int Current;
    Titles After;
    int CurrentAfter;
    int SelectRow; // -1: nothing done
};

// A move exchanges the selected row with its neighbour, but skips a neighbour that is current.
// Moving row 2 up with row 1 current exchanges rows 2 and 0, so a, Bee, c becomes c, Bee, a and
// the index stays 1. If the current track sits at the edge there is nothing beyond it to exchange
// with, and nothing happens. Moving the current track itself takes the index along.
const MoveCase MoveCases[] = {
    {"up over the current track", true, 3, 2, 1, {"c", "Bee", "a"}, 1, 0},
    {"down over the current track", false, 3, 0, 1, {"c", "Bee", "a"}, 1, 2},
    {"up", true, 4, 2, 0, {"a", "c", "Bee", "Dee"}, 0, 1},
    {"down", false, 4, 1, 3, {"a", "c", "Bee", "Dee"}, 3, 2},
    {"up at the top", true, 3, 0, -1, {"a", "Bee", "c"}, -1, -1},
    {"down at the bottom", false, 3, 2, -1, {"a", "Bee", "c"}, -1, -1},
    {"up past a current track at the top", true, 3, 1, 0, {"a", "Bee", "c"}, 0, -1},
    {"down past a current track at the bottom", false, 3, 1, 2, {"a", "Bee", "c"}, 2, -1},
    {"up with nothing selected", true, 3, -1, 0, {"a", "Bee", "c"}, 0, -1},
    {"down with nothing selected", false, 3, -1, 0, {"a", "Bee", "c"}, 0, -1},
    {"the current track up, the index follows", true, 3, 1, 1, {"Bee", "a", "c"}, 0, 0},
    {"the current track down, the index follows", false, 3, 1, 1, {"a", "c", "Bee"}, 2, 2},
    {"up while no track is current", true, 2, 1, -1, {"Bee", "a"}, -1, 0},
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.Name;
}

class Moves : public testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ExchangeRowsAndJumpTheCurrentTrack) {
    const MoveCase& c = GetParam();
    Abcd files;
    PlaylistModel model = files.Model(c.Rows);
    // The state is a playing one in each case, so the table also shows that moves are allowed
    // during playback, even for the current track.
    PlayState state{c.Current, true, true};
    const PlaylistResult result = c.Up ? model.MoveUp(c.Selected, state) : model.MoveDown(c.Selected, state);
    const bool done = c.SelectRow >= 0;
    EXPECT_EQ(result.Outcome, done ? PlaylistOutcome::Done : PlaylistOutcome::NothingToDo);
    EXPECT_EQ(files.Titles(model), c.After);
    EXPECT_EQ(state.CurrentTrack, c.CurrentAfter);
    EXPECT_EQ(result.SelectRow, c.SelectRow);
    EXPECT_EQ(model.PlaylistModified(), done);
    EXPECT_EQ(result.TrackListChanged, done);
    // Moving rows must not alter the total: 100 s for four rows, 60 for three, 30 for two.
    EXPECT_EQ(model.PlaylistSeconds(), c.Rows == 4 ? 100 : c.Rows == 3 ? 60 : 30);
    EXPECT_FALSE(result.Status.PlaylistTime);
}

INSTANTIATE_TEST_SUITE_P(Playlist, Moves, testing::ValuesIn(MoveCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Joins the titles into one string, such as "a Bee c ", to serve as a map key for counting orders.
std::string Order(const Titles& titles) {
    std::string order;
    for (const std::string& t : titles)
        order += t + " ";
    return order;
}

TEST(Shuffle, ReachesEveryOrderAlikeAndKeepsTheCurrentRow) {
    struct Case {
        int Rows;
        int Current;
        size_t Orders;
    };
    // Orders is the factorial of the rows free to move. Four rows with one current leave three, so
    // 3! = 6. A current index of -1, or 7 in a list of three, pins no row, and all three move.
    const Case cases[] = {{4, 1, 6}, {4, 3, 6}, {3, -1, 6}, {4, 0, 6}, {2, -1, 2}, {3, 7, 6}};
    for (const Case& c : cases) {
        Abcd files;
        PlaylistModel model = files.Model(c.Rows);
        // A fixed seed makes the counts repeatable, so the tolerance below cannot fail by chance
        // from one run to the next.
        model.SeedShuffle(20240611);
        const std::string currentPath = c.Current >= 0 && c.Current < c.Rows ? model.Path(c.Current) : "";
        const PlayState state{c.Current, true, true};
        std::map<std::string, int> seen;
        // Six orders give 3600 rounds, an expected 600 for each order. The standard deviation is
        // about 22, so a fair shuffle stays well inside the allowed 120.
        const int rounds = 600 * int(c.Orders);
        for (int i = 0; i < rounds; ++i) {
            ASSERT_EQ(model.Shuffle(state).Outcome, PlaylistOutcome::Done);
            ++seen[Order(files.Titles(model))];
            if (!currentPath.empty()) {
                ASSERT_EQ(model.Path(c.Current), currentPath);
            }
        }
        EXPECT_EQ(seen.size(), c.Orders) << c.Rows << " rows, current " << c.Current;
        for (const auto& [order, count] : seen) // each order within 20 % of its share
            EXPECT_NEAR(count, 600, 120) << order;
        EXPECT_EQ(model.PlaylistSeconds(), c.Rows == 4 ? 100 : c.Rows == 3 ? 60 : 30);
        EXPECT_TRUE(model.PlaylistModified());
    }
}

TEST(Shuffle, TooFewMovableRowsChangeNothing) {
    struct Case {
        int Rows;
        int Current;
    };
    // At most one row can move in each case; with two rows, the current one is pinned and the
    // other has no partner.
    const Case cases[] = {{0, -1}, {1, -1}, {1, 0}, {2, 0}, {2, 1}};
    for (const Case& c : cases) {
        Abcd files;
        PlaylistModel model = files.Model(c.Rows);
        const auto before = model.PlaylistPaths();
        const PlaylistResult result = model.Shuffle(PlayState{c.Current, false, false});
        EXPECT_EQ(result.Outcome, PlaylistOutcome::NothingToDo);
        EXPECT_EQ(model.PlaylistPaths(), before);
        EXPECT_FALSE(model.PlaylistModified());
        EXPECT_FALSE(result.TrackListChanged);
    }
}

TEST(Shuffle, SameSeedSameOrder) {
    Abcd files;
    PlaylistModel first = files.Model(4), second = files.Model(4);
    first.SeedShuffle(7);
    second.SeedShuffle(7);
    // Each shuffle starts from the order the last one left, so five rounds compare the running
    // random sequence and not just its first draw.
    for (int i = 0; i < 5; ++i) {
        first.Shuffle(PlayState{-1, false, false});
        second.Shuffle(PlayState{-1, false, false});
        EXPECT_EQ(first.PlaylistPaths(), second.PlaylistPaths());
    }
}

} // namespace
