// Building rows: adding files, loading, refreshing, the row check and the notifications.
#include "PlaylistTestSupport.h"
#include "tests/support/PlaylistRows.h"

#include <filesystem>

namespace {

// At this rate a file's size fixes its play time: n * BytesPerSecond bytes last n seconds, which
// is what the expected times below are worked out from.
constexpr int64_t BytesPerSecond = 16'000; // 128 kbit/s

// Three calls add 3, 6 and 2 files, so the last one starts at row index 9, shown as number 10.
// This covers both the step to two real digits and numbering that goes on from rows already there.
TEST(AddFiles, NumbersRowsOnFromTheEnd) {
    ScratchFolder folder;
    PlaylistModel model;
    std::vector<std::string> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(WriteSizedMp3(folder.File("n" + std::to_string(i) + ".mp3"), 10 * BytesPerSecond));
    model.AddFiles({nine[0], nine[1], nine[2]});
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - n0.mp3", "02 - n1.mp3", "03 - n2.mp3"}));

    model.AddFiles(std::vector<std::string>(nine.begin() + 3, nine.end()));
    const PlaylistResult result = model.AddFiles({nine[0], nine[1]});
    ASSERT_EQ(model.RowCount(), 11);
    EXPECT_EQ(model.CellText(9, 0), "10 - n0.mp3");
    EXPECT_EQ(model.CellText(10, 0), "11 - n1.mp3");
    EXPECT_EQ(model.Path(10), nine[1]);
    // 11 rows of 10 seconds make 110 seconds, shown as 01:50.
    EXPECT_EQ(model.PlaylistSeconds(), 110); // the same file twice counts twice
    EXPECT_EQ(result.Status.PlaylistTime, " Total Time: 01:50");
    // The size and track panels go back to zero although the added files have sizes; they are
    // filled for a single row by CheckTrack.
    EXPECT_EQ(result.Status.FileSize, "File Size: 0 bytes");
    EXPECT_EQ(result.Status.TrackTime, "Track Time: 0:00");
    EXPECT_FALSE(result.Status.PlayStatus);
    EXPECT_TRUE(result.TrackListChanged);
    EXPECT_TRUE(model.PlaylistModified());
}

// A missing file, a folder and an empty path are dropped without using up a number, so the one
// good file, third in the list, is still "01". The total stays in minutes past the hour: 3725
// seconds is 62 * 60 + 5, hence 62:05.
TEST(AddFiles, LeavesOutFilesThatCannotBeOpened) {
    ScratchFolder folder;
    PlaylistModel model;
    const std::string good = WriteSizedMp3(folder.File("good.mp3"), 3725 * BytesPerSecond);
    const PlaylistResult result = model.AddFiles({folder.File("missing.mp3"), good, folder.Path(), ""});
    EXPECT_EQ(model.PlaylistPaths(), std::vector<std::string>{good});
    EXPECT_EQ(Captions(model), std::vector<std::string>{"01 - good.mp3"});
    EXPECT_EQ(result.Status.PlaylistTime, " Total Time: 62:05");
}

// An empty list sets the modified flag but sends no notification, since there is no range of rows
// to announce. The ConfirmDiscard tests rely on this to get a modified model without any files.
TEST(AddFiles, NothingChosenStillMarksModified) {
    PlaylistModel model;
    RecordingListener listener(model);
    model.AddListener(&listener);
    const PlaylistResult result = model.AddFiles({});
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_TRUE(model.PlaylistModified());
    EXPECT_EQ(result.Status.FileSize, "File Size: 0 bytes");
    EXPECT_EQ(result.Status.TrackTime, "Track Time: 0:00");
    EXPECT_EQ(result.Status.PlaylistTime, " Total Time: 00:00");
    EXPECT_TRUE(listener.Events.empty());
}

TEST(AddFiles, PathInFolderJoinsFolderAndName) {
    EXPECT_EQ(PlaylistModel::PathInFolder("/home/ann/Music", "a.mp3"), "/home/ann/Music/a.mp3");
    EXPECT_EQ(PlaylistModel::PathInFolder("/", "a.mp3"), "//a.mp3"); // used as it is
}

// Unlike AddFiles, a load keeps an entry whose file is missing: it gets a number, its file name as
// caption and zero seconds, so the total is 20 + 0 + 40 = 60. Only empty entries go, and the
// numbers close up over them.
TEST(LoadPlaylistRows, EmptyEntriesGoUnreadableOnesStay) {
    ScratchFolder folder;
    const std::string a =
        WriteSizedMp3(folder.File("a.mp3"), 20 * BytesPerSecond, Id3v1{"Alpha", "Art", "", "", "", 1});
    const std::string b = WriteSizedMp3(folder.File("b.mp3"), 40 * BytesPerSecond);
    const std::string gone = folder.File("absent/gone.mp3");
    PlaylistModel model;
    model.AddFiles({b}); // replaced by the load
    const PlaylistResult result = LoadPlaylistRows(model, {"", a, gone, "", b});
    EXPECT_EQ(model.PlaylistPaths(), (std::vector<std::string>{a, gone, b}));
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - Alpha", "02 - gone.mp3", "03 - b.mp3"}));
    EXPECT_EQ(model.PlaylistSeconds(), 60);
    EXPECT_EQ(result.Status.PlaylistTime, " Playlist Time: 01:00");
    EXPECT_EQ(result.Status.FileSize, "File Size: 0 bytes");
    EXPECT_EQ(result.Status.TrackTime, "Track Time: 0:00");
    EXPECT_FALSE(result.TrackListChanged);
}

TEST(RefreshList, ReadsEveryFileAgain) {
    ScratchFolder folder;
    const std::string a =
        WriteSizedMp3(folder.File("a.mp3"), 20 * BytesPerSecond, Id3v1{"Old", "", "", "", "", 0});
    const std::string b = WriteSizedMp3(folder.File("b.mp3"), 40 * BytesPerSecond);
    PlaylistModel model;
    LoadPlaylistRows(model, {a, b});
    // Both files change on disk behind the model's back: one gets new texts and a new length, the
    // other disappears. The refresh has to keep the row of the missing file with a time of 0:00,
    // which leaves 30 seconds in total.
    WriteSizedMp3(folder.File("a.mp3"), 30 * BytesPerSecond, Id3v1{"New", "Someone", "", "", "", 0});
    std::filesystem::remove(b);

    // The listener joins after the load, so the refresh's own notification is the only one it
    // records: one change over both rows, not one for each file.
    RecordingListener listener(model);
    model.AddListener(&listener);
    const PlaylistResult result = model.RefreshList();
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - New", "02 - b.mp3"}));
    EXPECT_EQ(model.CellText(0, 1), "Someone");
    EXPECT_EQ(model.CellText(1, 7), "0:00");
    EXPECT_EQ(model.PlaylistPaths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(model.PlaylistSeconds(), 30);
    EXPECT_FALSE(result.Status.PlaylistTime); // panel 2 keeps its text
    EXPECT_EQ(result.Status.FileSize, "File Size: 0 bytes");
    EXPECT_FALSE(model.PlaylistModified());
    EXPECT_EQ(listener.Events, std::vector<std::string>{"change 0-1"});
}

TEST(Id3v2Texts, NameRowsAndThePlayingTrackWhereAFileHasNoId3v1Tag) {
    ScratchFolder folder;
    // Each frame uses a different encoding, and all three must end up as UTF-8 in the cells. The
    // genre "(14)" is a number in the ID3v1 genre list and is shown by its name, R&B.
    const Bytes tag = Id3v2Bytes({4,
                                  {{"TIT2", TextBody(Id3v2Encoding::Utf8, "Caf\xC3\xA9 Song")},
                                   {"TPE1", TextBody(Id3v2Encoding::Utf16LeBom, "Band")},
                                   {"TCON", TextBody(Id3v2Encoding::Latin1, "(14)")}}});
    const std::string v2 = folder.Write("v2.mp3", Mp3Bytes(tag, 10 * BytesPerSecond));
    const std::string plain = WriteSizedMp3(folder.File("plain.mp3"), 10 * BytesPerSecond);

    PlaylistModel model;
    model.AddFiles({v2, plain});
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - Caf\xC3\xA9 Song", "02 - plain.mp3"}));
    EXPECT_EQ(model.CellText(0, 1), "Band");
    EXPECT_EQ(model.CellText(0, 4), "R&B");
    LoadPlaylistRows(model, {plain, v2});
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - plain.mp3", "02 - Caf\xC3\xA9 Song"}));

    // The rows are now plain, v2, plain, with v2 at index 1 as the current track. Removing row 0
    // moves it to index 0, so the status says Track 1, and it names the track by the title from
    // its tag without the row number.
    model.AddFiles({plain});
    PlayState state{1, true, true};
    const PlaylistResult result = model.RemoveFile(0, state);
    EXPECT_EQ(result.Status.PlayStatus, "Playing... Caf\xC3\xA9 Song (Track 1)");
}

// 1,234,567 / 16,000 is 77.16 seconds; the fraction is dropped and 1:17 is shown. A row whose file
// is missing still answers, with zeros, while an index past the last row gives NothingToDo.
TEST(CheckTrack, ShowsSizeAndTimeOfTheRow) {
    ScratchFolder folder;
    const std::string a = WriteSizedMp3(folder.File("a.mp3"), 1'234'567);
    PlaylistModel model;
    LoadPlaylistRows(model, {a, folder.File("gone.mp3")});
    PlaylistResult result = model.CheckTrack(0);
    EXPECT_EQ(result.Status.FileSize, " Size: 1,234,567 bytes");
    EXPECT_EQ(result.Status.TrackTime, " Track Time: 1:17");
    result = model.CheckTrack(1);
    EXPECT_EQ(result.Status.FileSize, " Size: 0 bytes");
    EXPECT_EQ(result.Status.TrackTime, " Track Time: 0:00");
    EXPECT_EQ(model.CheckTrack(2).Outcome, PlaylistOutcome::NothingToDo);
}

TEST(ListTracks, ListsCaptionsAndSelectsTheCurrentTrack) {
    ScratchFolder folder;
    const std::string a = WriteSizedMp3(folder.File("a.mp3"), BytesPerSecond);
    PlaylistModel model;
    LoadPlaylistRows(model, {a, folder.File("b.mp3"), a});
    // Each pair is the current track and the expected selection. Both -1 and 3, one past the last
    // of three rows, select nothing, yet the captions are listed all the same.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {-1, -1}, {3, -1}};
    for (const auto& [current, selected] : cases) {
        const TrackListing list = model.ListTracks(current);
        EXPECT_EQ(list.Captions, (std::vector<std::string>{"01 - a.mp3", "02 - b.mp3", "03 - a.mp3"}));
        EXPECT_EQ(list.Selected, selected) << current;
    }
}

// Inserts, removals and the reset record the row count before and after, so the model must call
// its listeners on both sides of the actual change. Plain changes record no counts, which leaves
// five entries in each list for eight events.
TEST(Notifications, ComeBeforeAndAfterEveryChange) {
    ScratchFolder folder;
    const std::string a = WriteSizedMp3(folder.File("a.mp3"), BytesPerSecond);
    PlaylistModel model;
    RecordingListener listener(model);
    model.AddListener(&listener);
    PlayState state{-1, false, false};

    model.AddFiles({a, a, a});                    // 3 rows
    AddTrackRow(model, a, TTrackInfo{}, tiNoTag); // 4 rows
    // Removing row 1 of 4 gives two events: the removal, then a change of rows 1-2, whose numbers
    // have moved down. The last removal below leaves no rows to renumber and so gives only one.
    model.RemoveFile(1, state);                   // 3 rows
    model.MoveUp(2, state);
    model.Shuffle(state);
    LoadPlaylistRows(model, {a});
    model.RemoveFile(0, state);
    EXPECT_EQ(listener.Events,
              (std::vector<std::string>{"insert 0-2", "insert 3-3", "remove 1-1", "change 1-2", "change 1-2",
                                        "change 0-2", "reset", "remove 0-0"}));
    EXPECT_EQ(listener.CountsBefore, (std::vector<int>{0, 3, 4, 3, 1}));
    EXPECT_EQ(listener.CountsAfter, (std::vector<int>{3, 4, 3, 1, 0}));

    model.RemoveListener(&listener);
    // A change after RemoveListener must not reach the listener: the count stays at the eight
    // events listed above.
    model.AddFiles({a});
    EXPECT_EQ(listener.Events.size(), 8u);
}

TEST(NewPlaylist, EmptiesAndSetsControlsByPlayState) {
    struct Case {
        PlayState State;
        PlayerControls Controls;
    };
    // With both flags set the controls are left as they are; with only the first set, track
    // skipping is turned off; without the first they go idle, whatever the second says.
    const Case cases[] = {
        {{2, true, true}, PlayerControls::Unchanged},
        {{-1, true, false}, PlayerControls::NoTrackSkipping},
        {{1, false, true}, PlayerControls::Idle},
        {{0, false, false}, PlayerControls::Idle},
    };
    ScratchFolder folder;
    const std::string list =
        folder.Write("party.m3u", WriteSizedMp3(folder.File("a.mp3"), BytesPerSecond) + "\r\n");
    for (const Case& c : cases) {
        PlaylistModel model;
        // Opening a list and then adding a file gives the model a file name, a title, rows and the
        // modified flag, so each reset checked below starts from something other than its empty
        // value.
        model.OpenPlaylist(list);
        model.AddFiles({model.Path(0)});
        // NewPlaylist writes to the state it is given, so each case passes a copy. The current
        // track becomes -1 because its row is gone, while Playing keeps its value.
        PlayState state = c.State;
        const PlaylistResult result = model.NewPlaylist(state);
        EXPECT_EQ(result.Controls, c.Controls);
        EXPECT_EQ(state.CurrentTrack, -1);
        EXPECT_EQ(state.Playing, c.State.Playing);
        EXPECT_EQ(model.RowCount(), 0);
        EXPECT_TRUE(model.PlaylistPaths().empty());
        EXPECT_EQ(model.PlaylistSeconds(), 0);
        EXPECT_EQ(model.PlaylistFileName(), "");
        EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - Untitled");
        EXPECT_FALSE(model.PlaylistModified());
        EXPECT_EQ(result.Status.PlaylistTime, "Playlist Time: 00:00");
    }
}

TEST(ConfirmDiscard, AsksOnlyWithUnsavedChanges) {
    struct Case {
        bool Modified;
        std::optional<DiscardAnswer> Answer; // none: must not be asked
        bool GoesOn;
        bool Saves;
    };
    const Case cases[] = {
        {false, std::nullopt, true, false},
        {true, DiscardAnswer::Yes, true, true},
        {true, DiscardAnswer::No, true, false},
        {true, DiscardAnswer::Cancel, false, false},
    };
    // A save whose file cannot be written keeps the changes: the caller stops.
    for (const bool written : {true, false}) {
        // The model counts as modified after the empty AddFiles, and the answer is Yes, so the
        // result is whatever the save returns.
        PlaylistModel model;
        model.AddFiles({});
        EXPECT_EQ(ConfirmDiscard(
                      model, [] { return DiscardAnswer::Yes; }, [&] { return written; }),
                  written);
    }
    // Without changes neither callback may run. With changes the question comes exactly once, only
    // Yes saves, and only Cancel stops the caller.
    for (const Case& c : cases) {
        PlaylistModel model;
        if (c.Modified)
            model.AddFiles({});
        int asked = 0, saved = 0;
        const bool goesOn = ConfirmDiscard(
            model,
            [&] {
                ++asked;
                // If the question is asked where no answer is planned, Cancel is returned, so the
                // case fails on its expectations instead of reading an empty optional.
                return c.Answer.value_or(DiscardAnswer::Cancel);
            },
            [&] {
                ++saved;
                return true;
            });
        EXPECT_EQ(goesOn, c.GoesOn);
        EXPECT_EQ(asked, c.Answer ? 1 : 0);
        EXPECT_EQ(saved, c.Saves ? 1 : 0);
    }
}

} // namespace
