// Scans of small libraries made on the spot: a first scan, a rescan that reads only what changed, files
// changed, vanished (before and during a scan), links and a loop, unreadable folders and files, files
// that are no MP3, a cancelled scan and a full disk.
#include "library/LibraryScan.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/Processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lays out a music folder with three tagged songs, a text file named .mp3 and a picture, keeps the
// database in a second scratch folder, and compares what scans count, report and make searchable.
// Scan() installs its own Progress callback over the one in the options, so tests that need their
// own call ScanLibrary directly and leave `last` untouched. In the counts, Stored is the total in
// the store after the scan, while Added, Changed, Removed and Skipped tell what that scan did.
// Expected paths are built with In() from the folder's real path, since that is what the store
// holds.
class ScanTest : public testing::Test {
protected:
    void SetUp() override {
        WriteSong(music.File("A/one.mp3"),
                  {"One", "Alpha", "First", "Various", "2001", "1/3", "1/2", "Rock"});
        WriteSong(music.File("A/two.mp3"), {"Two", "Alpha", "First", "", "2001", "2", "1", "Rock"});
        // The ending in capitals must be taken as an MP3 too.
        WriteSong(music.File("A/Sub/three.MP3"), {"Three", "Beta", "Second", "", "1999", "1", "", "Jazz"});
        // Gets as far as being read, because the ending fits, and is then skipped; the picture
        // below never enters the counts.
        music.Write("A/notes.mp3", "these are notes, no MPEG audio at all");
        music.Write("A/cover.jpg", "not looked at");
        real = RealFolder(music.Path());
    }

    LibraryScanResult Scan(const std::vector<std::string>& folders, LibraryScanOptions options = TestScan()) {
        // `options` is a copy, so the callback, which points at this fixture, does not reach the
        // caller's options.
        options.Progress = [this](const LibraryScanProgress& p) { last = p; };
        return ScanLibrary(store, folders, options);
    }
    std::vector<std::string> Found(std::string_view query) { return PathsOf(store, store.Search(query)); }
    std::string In(const std::string& name) const { return real + "/" + name; }

    ScratchFolder music{"tunaria-music"};
    ScratchFolder data{"tunaria-library"};
    // Declared after `data`, whose folder holds its file, so the store is closed before that
    // folder goes.
    LibraryStore store{data.File("library.db")};
    std::string real;
    LibraryScanProgress last;
};

// A count the caller leaves out is still compared, at its default, so an unexpected removal or
// change fails too. A scan that is expected to report an error cannot be checked with this.
void ExpectCounts(const LibraryScanResult& result, LibraryScanCounts expected) {
    EXPECT_EQ(result.Counts.Stored, expected.Stored);
    EXPECT_EQ(result.Counts.Added, expected.Added);
    EXPECT_EQ(result.Counts.Changed, expected.Changed);
    EXPECT_EQ(result.Counts.Removed, expected.Removed);
    EXPECT_EQ(result.Counts.Skipped, expected.Skipped);
    EXPECT_TRUE(result.Error.empty()) << result.Error;
}

TEST_F(ScanTest, AFirstScanStoresEveryMp3ByItsWholeTextsAndSkipsTheRest) {
    const LibraryScanResult result = Scan({music.Path()});
    ExpectCounts(result, {.Stored = 3, .Added = 3, .Skipped = 1}); // notes.mp3 has no frame header
    EXPECT_FALSE(result.Cancelled);
    // Three songs and notes.mp3; cover.jpg is not among them.
    EXPECT_EQ(last.ToRead, 4);
    // Alpha comes before Beta, and within one album track "1/3" comes before "2".
    EXPECT_EQ(Found(""), (std::vector<std::string>{In("A/one.mp3"), In("A/two.mp3"), In("A/Sub/three.MP3")}));
    const std::optional<StoredTrack> one = store.Find(In("A/one.mp3"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Title, "One");
    EXPECT_EQ(one->AlbumArtist, "Various");
    EXPECT_EQ(one->Track, "1/3");
    EXPECT_EQ(one->Disc, "1/2");
    EXPECT_EQ(one->Genre, "Rock");
    EXPECT_EQ(one->Year, "2001");
    EXPECT_EQ(one->Bitrate, 128);
    // The stored stamp must equal a fresh one of the unchanged file, since a rescan decides by it
    // what to read.
    EXPECT_EQ(one->Stamp, LibraryStampOf(In("A/one.mp3")));
    EXPECT_EQ(Found("various"), std::vector<std::string>{In("A/one.mp3")});
}

TEST_F(ScanTest, ARescanReadsOnlyWhatChangedAndRemovesWhatVanished) {
    Scan({music.Path()});
    ExpectCounts(Scan({music.Path()}), {.Stored = 3, .Skipped = 1}); // notes.mp3 is tried again
    // Only notes.mp3: it was never stored, so there is no stamp to compare it with, while the
    // three songs match theirs.
    EXPECT_EQ(last.ToRead, 1);

    // Changed texts of another size; the same size with another time; a file replaced by another (inode).
    WriteSong(music.File("A/one.mp3"), {"Uno, longer", "Alpha", "First"});
    Bytes two = SongBytes({"Dos", "Alpha", "First", "", "2001", "2", "1", "Rock"});
    // "Dos" is as long as "Two", so the size stays the same. If it did not, this case would pass
    // by its size and prove nothing about the time.
    ASSERT_EQ(two.size(), ReadFileBytes(music.File("A/two.mp3")).size());
    {
        const struct stat before = [&] {
            struct stat st {};
            stat(music.File("A/two.mp3").c_str(), &st);
            return st;
        }();
        WriteFile(music.File("A/two.mp3"), two);
        // Moves the modification time five seconds on and keeps the access time, so the change
        // shows in the time even if the rewrite fell within the same clock tick.
        const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 5, before.st_mtim.tv_nsec}};
        utimensat(AT_FDCWD, music.File("A/two.mp3").c_str(), times, 0);
    }
    WriteSong(music.File("A/Sub/new.mp3"), {"Drei", "Beta", "Second"});
    // Renaming over the old file puts another inode under the same path, so it counts as a change
    // and not as one removed and one added.
    ASSERT_EQ(std::rename(music.File("A/Sub/new.mp3").c_str(), music.File("A/Sub/three.MP3").c_str()), 0);
    ExpectCounts(Scan({music.Path()}), {.Stored = 3, .Changed = 3, .Skipped = 1});
    // The three changed songs and notes.mp3 again.
    EXPECT_EQ(last.ToRead, 4);
    EXPECT_EQ(Found("uno"), std::vector<std::string>{In("A/one.mp3")});
    EXPECT_EQ(Found("dos"), std::vector<std::string>{In("A/two.mp3")});
    EXPECT_EQ(Found("drei"), std::vector<std::string>{In("A/Sub/three.MP3")});
    // The searches above test the index, these lookups the rows; both must have been replaced.
    EXPECT_EQ(store.Find(In("A/one.mp3")).value_or(StoredTrack{}).Title, "Uno, longer");
    EXPECT_EQ(store.Find(In("A/two.mp3")).value_or(StoredTrack{}).Title, "Dos");
    EXPECT_EQ(store.Find(In("A/Sub/three.MP3")).value_or(StoredTrack{}).Title, "Drei");

    std::filesystem::remove(music.File("A/two.mp3"));
    // Takes three.MP3 along with its folder, so with two.mp3 two tracks vanish and one stays.
    std::filesystem::remove_all(music.File("A/Sub"));
    ExpectCounts(Scan({music.Path()}), {.Stored = 1, .Removed = 2, .Skipped = 1});
    EXPECT_EQ(Found(""), std::vector<std::string>{In("A/one.mp3")});
}

TEST_F(ScanTest, AFileJustChangedIsReadAgainByTheNextScan) {
    // Written within the file system's clock tick, a change may keep the stamp: such a file is not
    // trusted by its stamp until it has settled.
    LibraryScanOptions options = TestScan();
    // One hour in nanoseconds. The files were made moments ago, so neither of the two scans may
    // rely on their stamps, and the second reads all four again.
    options.SettleNs = 3'600'000'000'000;
    Scan({music.Path()}, options);
    Scan({music.Path()}, options);
    EXPECT_EQ(last.ToRead, 4);
    // This scan may still have to read files whose stamps were not settled before, so only the one
    // after it is checked.
    Scan({music.Path()});
    Scan({music.Path()});
    EXPECT_EQ(last.ToRead, 1);
}

TEST_F(ScanTest, LinksAreFollowedButEachFileIsStoredOnceByItsRealPath) {
    ScratchFolder outside{"tunaria-outside"};
    WriteSong(outside.File("far.mp3"), {"Far away", "Gamma", "Elsewhere"});
    ASSERT_EQ(symlink(outside.File("far.mp3").c_str(), music.File("A/far link.mp3").c_str()), 0);
    ASSERT_EQ(symlink(music.File("A").c_str(), music.File("A/Sub/loop").c_str()), 0); // a loop
    ASSERT_EQ(symlink(music.File("A").c_str(), music.File("again").c_str()), 0);      // scanned already
    ASSERT_EQ(symlink(music.File("A/one.mp3").c_str(), music.File("one link.mp3").c_str()), 0); // ditto
    // A link to nothing is not counted as skipped; the single skip expected below is notes.mp3.
    ASSERT_EQ(symlink("/nonexistent/nothing.mp3", music.File("A/broken.mp3").c_str()), 0);
    // The same folder named twice, once within another, adds nothing either.
    const LibraryScanResult result = Scan({music.Path(), music.File("A/Sub"), music.File("again")});
    ExpectCounts(result, {.Stored = 4, .Added = 4, .Skipped = 1});
    // The track is expected under its target's path in the other folder, not under the name of the
    // link.
    const std::string far = RealFolder(outside.Path()) + "/far.mp3";
    EXPECT_EQ(Found(""),
              (std::vector<std::string>{In("A/one.mp3"), In("A/two.mp3"), In("A/Sub/three.MP3"), far}));
    // Links that go nowhere new leave a rescan with nothing to do.
    ExpectCounts(Scan({music.Path()}), {.Stored = 4, .Skipped = 1});
}

TEST_F(ScanTest, UnreadableFoldersAndFilesAreSkippedAndCountedAndTheirTracksKept) {
    Scan({music.Path()});
    // Root reads anything, so the scan runs as an ordinary user, on a database it may write.
    ASSERT_EQ(chmod(data.Path().c_str(), 0777), 0);
    // Covers every file in the folder, because SQLite may keep further files beside the database
    // that the child has to write as well.
    for (const std::string& name : FolderEntries(data.Path()))
        chmod(data.File(name).c_str(), 0666);
    chmod(music.Path().c_str(), 0755);
    // Written after the first scan, so it has no track yet, while three.MP3 under the folder
    // closed below does have one.
    WriteSong(music.File("A/secret.mp3"), {"Secret", "Alpha", "First"});
    ASSERT_EQ(chmod(music.File("A/secret.mp3").c_str(), 0), 0);
    ASSERT_EQ(chmod(music.File("A/Sub").c_str(), 0), 0);
    // Runs in a child because a dropped user id cannot be taken back. The exit code names the
    // check that failed: two skipped files instead of three would come back as 22.
    const int status = RunInChild([&] {
        // The group has to change first, since an ordinary user may no longer change it. Without
        // root there is nothing to drop.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 10;
        // Opens its own connection, as a SQLite connection must not be carried over a fork.
        LibraryStore mine(data.File("library.db"));
        const LibraryScanResult result = ScanLibrary(mine, {music.Path()}, TestScan());
        if (!result.Error.empty())
            return 11;
        // secret.mp3 and Sub skipped, notes.mp3 too; three.MP3 under Sub kept, nothing removed.
        if (result.Counts.Skipped != 3)
            return 20 + int(result.Counts.Skipped);
        if (result.Counts.Removed != 0 || result.Counts.Added != 0 || result.Counts.Stored != 3)
            return 12;
        return 0;
    });
    // Opened again before the check, so the scratch folder can be cleared whatever the result.
    chmod(music.File("A/Sub").c_str(), 0755);
    EXPECT_EQ(status, 0);
}

TEST_F(ScanTest, AFileThatVanishesDuringAScanIsSkipped) {
    LibraryScanOptions options = TestScan();
    options.Progress = [&](const LibraryScanProgress& p) {
        // Strikes between the walk and the first read, so the file is already listed but gone when
        // its turn comes. A repeated call does no harm, as removing a missing file is no error.
        if (p.Walked && p.Read == 0)
            std::filesystem::remove(music.File("A/two.mp3"));
    };
    const LibraryScanResult result = ScanLibrary(store, {music.Path()}, options);
    // The two skips are two.mp3 and notes.mp3.
    ExpectCounts(result, {.Stored = 2, .Added = 2, .Skipped = 2});
    EXPECT_TRUE(Found("two").empty());
}

TEST_F(ScanTest, ACancelledScanKeepsWhatItStored) {
    for (int i = 0; i < 40; ++i)
        WriteSong(music.File("B/" + std::to_string(i) + ".mp3"),
                  {"Song " + std::to_string(i), "Delta", "Many"});
    std::atomic<bool> cancel{false};
    LibraryScanOptions options = TestScan();
    // Small batches and a single worker keep the scan from getting far past the tenth file before
    // it sees the flag.
    options.BatchRows = 5;
    options.Workers = 1;
    options.Cancel = &cancel;
    options.Progress = [&](const LibraryScanProgress& p) {
        if (p.Read >= 10)
            cancel = true;
    };
    const LibraryScanResult result = ScanLibrary(store, {music.Path()}, options);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_GE(result.Counts.Stored, 9); // ten read, notes.mp3 among them
    // 43 is the 40 songs made here and the three of SetUp.
    EXPECT_LT(result.Counts.Stored, 43);
    EXPECT_EQ(result.Counts.Stored, store.Status().Tracks);
    EXPECT_EQ(result.Counts.Removed, 0);
    const int64_t kept = result.Counts.Stored;
    const LibraryScanResult rest = Scan({music.Path()});
    // Tracks stored before the cancel are not added again: with 9 kept, the second scan adds 34.
    EXPECT_EQ(rest.Counts.Added, 43 - kept);
    EXPECT_EQ(rest.Counts.Stored, 43);
}

TEST_F(ScanTest, AFullDiskStopsTheScanWithItsReasonAndTheLibraryStaysUsable) {
    // The long names make the rows bigger, so the page limit is reached well before all 403 songs
    // are stored.
    for (int i = 0; i < 400; ++i)
        WriteSong(music.File("B/" + std::to_string(i) + std::string(150, 'n') + ".mp3"),
                  {"Song " + std::to_string(i), "Delta", "Many"});
    LibraryScanOptions options = TestScan();
    // Batches much smaller than the library let some be committed before the limit is hit, hence
    // the count above zero below.
    options.BatchRows = 50;
    store.LimitPages(40);
    const LibraryScanResult result = Scan({music.Path()}, options);
    EXPECT_NE(result.Error.find("disk is full"), std::string::npos) << result.Error;
    EXPECT_GT(result.Counts.Stored, 0);
    EXPECT_LT(result.Counts.Stored, 403);
    EXPECT_EQ(result.Counts.Stored, store.Status().Tracks);
    EXPECT_EQ(int64_t(store.Search("").size()), result.Counts.Stored);
    // Raised on the same store object, which has to go on working after the failure without being
    // opened again.
    store.LimitPages(1'000'000);
    const LibraryScanResult rest = Scan({music.Path()}, options);
    EXPECT_TRUE(rest.Error.empty()) << rest.Error;
    EXPECT_EQ(rest.Counts.Stored, 403);
}

TEST_F(ScanTest, AFolderThatIsGoneKeepsItsTracksAndIsNamed) {
    Scan({music.Path()});
    const std::string moved = music.Path() + "-moved";
    ASSERT_EQ(std::rename(music.Path().c_str(), moved.c_str()), 0);
    const LibraryScanResult result = Scan({music.Path()});
    // Moved back before the checks, so the scratch folder is found at its own path for the
    // clean-up.
    std::rename(moved.c_str(), music.Path().c_str());
    // Named as the caller gave it. A missing top folder keeps its tracks, unlike a folder gone
    // from inside one that can still be read.
    EXPECT_EQ(result.Unreadable, std::vector<std::string>{music.Path()});
    EXPECT_EQ(result.Counts.Removed, 0);
    EXPECT_EQ(result.Counts.Stored, 3);
}

} // namespace
