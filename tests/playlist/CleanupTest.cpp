// Removing duplicates and rows of missing files: which rows go, the playing row, the numbers, the
// notifications and the total.
#include "PlaylistTestSupport.h"
#include "tests/support/PlaylistRows.h"

#include <filesystem>

namespace {

// Sizes given as multiples of this set the playing times the tests add up: 3 * 16,000 bytes play
// for 3 seconds and 5 * 16,000 for 5.
constexpr int64_t BytesPerSecond = 16'000; // a 128 kbit/s file

// Two real files, each reachable under several spellings. The files live in the scratch folder
// member, so the object has to outlive the model calls that look at the disk.
struct Library {
    Library() {
        // The sub folder stays empty but must exist: a path such as music/sub/../a.mp3 only
        // resolves if the system can walk through sub.
        std::filesystem::create_directories(folder.File("music/sub"));
        a = WriteSizedMp3(folder.File("music/a.mp3"), 3 * BytesPerSecond, Id3v1{"A", "", "", "", "", 1});
        b = WriteSizedMp3(folder.File("music/b.mp3"), 5 * BytesPerSecond, Id3v1{"B", "", "", "", "", 1});
        std::filesystem::create_symlink(a, folder.File("music/link.mp3"));
        std::filesystem::create_directory_symlink(folder.File("music"), folder.File("linked"));
    }
    ScratchFolder folder;
    std::string a, b;
};

TEST(Cleanup, DuplicatesAreTheSameFileByItsRealPath) {
    Library l;
    const std::string gone = l.folder.File("music/gone.mp3");
    PlaylistModel model;
    LoadPlaylistRows(model, {
                                l.a,                                 // 01 stays
                                l.b,                                 // 02 stays
                                l.folder.File("music/link.mp3"),     // a through a link to the file
                                l.folder.File("music/sub/../a.mp3"), // a through ".."
                                l.folder.File("linked/./b.mp3"),     // b through a linked folder and "."
                                gone,                                // 06 stays: missing, compared as written
                                gone,                                // the same text
                                l.folder.File("music/sub/../gone.mp3") // 07 stays: missing, another text
                            });
    // The listener joins after the rows are loaded, so the expected events are those of the
    // removal alone.
    RecordingListener events(model);
    model.AddListener(&events);
    // Row 6, counted from 0, is the second copy of the missing file, so the current row is itself
    // one of those removed.
    PlayState state{6, false, false};
    const PlaylistResult result = model.RemoveDuplicates(state);
    EXPECT_EQ(result.Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(result.RemovedRows, 4);
    EXPECT_EQ(Captions(model),
              (std::vector<std::string>{"01 - A", "02 - B", "03 - gone.mp3", "04 - gone.mp3"}));
    EXPECT_EQ(model.PlaylistPaths()[3], l.folder.File("music/sub/../gone.mp3"));
    // Rows 2, 3, 4 and 6 go, reported as ranges from the bottom up, so removing 6 leaves the
    // numbers 2 to 4 valid. The change then covers the two rows that moved up and got new numbers.
    EXPECT_EQ(events.Events, (std::vector<std::string>{"remove 6-6", "remove 2-4", "change 2-3"}));
    EXPECT_EQ(state.CurrentTrack, 3); // the current row went; the row after it takes its place
    EXPECT_TRUE(model.PlaylistModified());
    // 3 seconds of a plus 5 of b; the missing files add nothing.
    EXPECT_EQ(model.PlaylistSeconds(), 8);
    EXPECT_EQ(result.Status.PlaylistTime, " Playlist Time: 00:08");
    EXPECT_TRUE(result.TrackListChanged);

    // Nothing more to remove: nothing happens.
    EXPECT_EQ(model.RemoveDuplicates(state).Outcome, PlaylistOutcome::NothingToDo);
    // Still the three events of the first call: a call that finds no duplicates notifies nobody.
    EXPECT_EQ(events.Events.size(), 3u);
}

TEST(Cleanup, ThePlayingRowStays) {
    Library l;
    PlaylistModel model;
    LoadPlaylistRows(model, {l.b, l.a, l.folder.File("music/link.mp3"), l.folder.File("gone.mp3")});
    PlayState state{2, true, true}; // the link to a plays
    // Rows 1 and 2 are the same file. Normally the earlier one would stay, but row 2 is playing,
    // so row 1 goes and the current row moves from 2 to 1.
    const PlaylistResult duplicates = model.RemoveDuplicates(state);
    EXPECT_EQ(duplicates.RemovedRows, 1);
    EXPECT_EQ(model.PlaylistPaths(),
              (std::vector<std::string>{l.b, l.folder.File("music/link.mp3"), l.folder.File("gone.mp3")}));
    EXPECT_EQ(state.CurrentTrack, 1);
    EXPECT_EQ(duplicates.Status.PlayStatus, "Playing... A (Track 2)");

    state.CurrentTrack = 2; // now the missing file "plays" (it was deleted while playing)
    const PlaylistResult missing = model.RemoveMissingFiles(state);
    EXPECT_EQ(missing.Outcome, PlaylistOutcome::NothingToDo);
    // Being the current row protects it only during playback: once this is false, the same call
    // removes the row.
    state.Playing = false;
    EXPECT_EQ(model.RemoveMissingFiles(state).RemovedRows, 1);
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - B", "02 - A"}));
}

TEST(Cleanup, MissingFilesGoWithTheirTime) {
    Library l;
    ScratchFolder lists;
    const std::string list =
        lists.Write("l.m3u", "#EXTINF:100,X - Gone\n" + l.folder.File("gone1.mp3") + "\n" + l.a + "\n" +
                                 l.folder.File("dangling.mp3") + "\n");
    // The link exists but its target does not, so the row counts as missing. It must be in place
    // before the list is opened.
    std::filesystem::create_symlink(l.folder.File("nowhere.mp3"), l.folder.File("dangling.mp3"));
    PlaylistModel model;
    ASSERT_EQ(model.OpenPlaylist(list).Outcome, PlaylistOutcome::Done);
    // The missing file's 100 seconds come from its #EXTINF line, a adds 3 and the dangling link 0.
    EXPECT_EQ(model.PlaylistSeconds(), 103);
    PlayState state{1, false, false};
    const PlaylistResult result = model.RemoveMissingFiles(state);
    EXPECT_EQ(result.RemovedRows, 2);
    EXPECT_EQ(Captions(model), std::vector<std::string>{"01 - A"});
    EXPECT_EQ(model.PlaylistSeconds(), 3);
    // Row 0 went from above the current row 1, so that moves up by one; row 2 below it has no
    // effect.
    EXPECT_EQ(state.CurrentTrack, 0);

    // Saved, the file keeps what stays; the removed entries' lines went with them.
    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(list), l.a + "\n");

    // All rows missing: the list is empty.
    PlaylistModel all;
    LoadPlaylistRows(all, {l.folder.File("x.mp3"), l.folder.File("y.mp3")});
    const PlaylistResult emptied = all.RemoveMissingFiles(state);
    EXPECT_EQ(all.RowCount(), 0);
    EXPECT_EQ(emptied.Status.PlaylistTime, " Playlist Total: 00:00");
}

TEST(Cleanup, ManyScatteredRowsAreOneReset) {
    Library l;
    std::vector<std::string> paths;
    for (int i = 0; i < 100; ++i)
        paths.push_back(i % 2 == 0 ? l.a : l.folder.File("gone" + std::to_string(i) + ".mp3"));
    PlaylistModel model;
    LoadPlaylistRows(model, paths);
    RecordingListener events(model);
    model.AddListener(&events);
    PlayState state{-1, false, false};
    // The 50 even rows are all a, of which the first stays; the 50 odd rows name different missing
    // files and all stay. That leaves 51 of 100.
    EXPECT_EQ(model.RemoveDuplicates(state).RemovedRows, 49);
    // The 49 rows removed are all single ones with a kept row between them, and one reset stands
    // in for 49 separate removals.
    EXPECT_EQ(events.Events, std::vector<std::string>{"reset"});
    EXPECT_EQ(events.CountsAfter, std::vector<int>{51});
    EXPECT_EQ(model.CellText(0, 0), "01 - A");
    EXPECT_EQ(model.CellText(1, 0), "02 - gone1.mp3");
    // The missing file with odd number i ends up at row (i + 1) / 2, so gone99 is at row 50, the
    // last.
    EXPECT_EQ(model.CellText(50, 0), "51 - gone99.mp3");
    // With no current row there is nothing to move, and -1 must not be shifted by the rows
    // removed.
    EXPECT_EQ(state.CurrentTrack, -1);
}

} // namespace
