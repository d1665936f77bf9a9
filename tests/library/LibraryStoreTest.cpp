// The store on its own: search (words, folding, order), replacing and removing tracks, and the faults: a
// damaged, newer or foreign database set aside, one in use by another process, a full disk.
#include "library/LibraryStore.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace {

// Exercises the store directly, first on a fixed set of six tracks and then on databases that are
// broken, locked or out of room. Tracks are built here from their texts with the same stamp,
// bitrate and length, so tests differ only in what they search for. Writes go between Begin and
// Commit, and a write that fails inside a transaction is ended with Rollback. The fault tests
// first bring about the bad state, by raw SQLite calls, file edits or size limits, then check the
// reported reason and that the store still takes and finds tracks.
StoredTrack Made(std::string path, std::string title, std::string artist, std::string album,
                 std::string disc = "", std::string track = "", std::string genre = "", std::string year = "",
                 std::string albumArtist = "") {
    StoredTrack t;
    t.Path = std::move(path);
    t.Title = std::move(title);
    t.Artist = std::move(artist);
    t.Album = std::move(album);
    t.Disc = std::move(disc);
    t.Track = std::move(track);
    t.Genre = std::move(genre);
    t.Year = std::move(year);
    t.AlbumArtist = std::move(albumArtist);
    t.Stamp = {1000, 5, 7};
    t.Bitrate = 128;
    t.Seconds = 200;
    return t;
}

// A little library, put in out of order.
std::vector<StoredTrack> Little() {
    // The first entry, b2.mp3 with the title "Zwei", is also the one the replacing test picks by
    // its index.
    return {
        Made("/m/z/b2.mp3", "Zwei", "Zoë Keating", "Into the Trees", "2", "1", "Ambient", "2011"),
        Made("/m/z/a10.mp3", "Zehn", "Zoë Keating", "Into the Trees", "1", "10", "Ambient", "2011"),
        Made("/m/z/a2.mp3", "Straße", "Zoë Keating", "Into the Trees", "1", "2/12", "Ambient", "2011"),
        Made("/m/b/intro piece.mp3", "Éclair", "Bach", "Cello Suites", "", "3", "Classical", "1720",
             "Yo-Yo Ma"),
        Made("/m/a/AC-DC.mp3", "Back in Black", "AC/DC", "Back in Black", "", "1", "Rock", "1980"),
        Made("/m/a/\xff\xfe odd name.mp3", "Untitled", "", "", "", "", "", ""),
    };
}

// Starts every test with the six tracks of Little() already committed, in a folder of its own.
class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        store.Begin();
        for (const StoredTrack& track : Little())
            store.Put(track);
        store.Commit();
    }
    std::vector<std::string> Found(std::string_view query) { return PathsOf(store, store.Search(query)); }

    ScratchFolder folder{"tunaria-library"};
    LibraryStore store{folder.File("data/tunaria/library.db")};
};

TEST_F(StoreTest, EveryWordMustStartAWordOfAnyTextFoldedAsTheFindFoldsThem) {
    const std::vector<std::string> keating = {"/m/z/a2.mp3", "/m/z/a10.mp3", "/m/z/b2.mp3"};
    // Paths are compared as a list, so each case checks the order of the hits as well as the hits
    // themselves.
    const struct {
        const char* Query;
        std::vector<std::string> Paths;
    } cases[] = {
        {"zoe", keating},                             // accents folded
        {"ZOË KEAT", keating},                        // case folded, several words, a prefix
        {"keating trees ambient 2011", keating},      // words of several fields
        {"strasse", {"/m/z/a2.mp3"}},                 // ß folds to ss
        {"ecl", {"/m/b/intro piece.mp3"}},            // É
        {"yo-yo", {"/m/b/intro piece.mp3"}},          // album artist; a word of two parts
        {"intro pie", {"/m/b/intro piece.mp3"}},      // the file name
        {"classical 1720", {"/m/b/intro piece.mp3"}}, // genre and year
        {"ac/dc", {"/m/a/AC-DC.mp3"}},
        {"odd", {"/m/a/\xff\xfe odd name.mp3"}}, // a name that is no UTF-8
        {"eating", {}},                          // inside a word: no match
        {"zoe bach", {}},                        // every word must match
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.Query), c.Paths) << c.Query;
}

TEST_F(StoreTest, ResultsComeInArtistAlbumDiscAndTrackOrder) {
    // The track number counts as a number (2 before 10), disc 1 before disc 2; an empty query is all.
    EXPECT_EQ(Found(""), (std::vector<std::string>{"/m/a/\xff\xfe odd name.mp3", "/m/a/AC-DC.mp3",
                                                   "/m/b/intro piece.mp3", "/m/z/a2.mp3", "/m/z/a10.mp3",
                                                   "/m/z/b2.mp3"}));
    // A query of blanks holds no word and so must act like the empty one.
    EXPECT_EQ(Found("   "), Found(""));
}

TEST_F(StoreTest, APutReplacesTheTrackOfItsPathAndItsWords) {
    StoredTrack changed = Little()[0];
    changed.Title = "Drei";
    store.Begin();
    // Put tells by its result whether the path was new; the count of six below confirms that no
    // second row was made.
    EXPECT_FALSE(store.Put(changed)); // replaced, not added
    store.Commit();
    EXPECT_EQ(store.Status().Tracks, 6);
    EXPECT_EQ(Found("drei"), std::vector<std::string>{"/m/z/b2.mp3"});
    // The old title's word must leave the index together with the old text.
    EXPECT_TRUE(Found("zwei").empty());
    const std::optional<StoredTrack> stored = store.Track(store.Search("drei").at(0));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Title, "Drei");
    EXPECT_EQ(stored->Disc, "2");
    EXPECT_EQ(stored->Stamp, (LibraryStamp{1000, 5, 7}));

    store.Begin();
    EXPECT_TRUE(store.Remove("/m/z/b2.mp3"));
    // The track is already gone, so the second call reports that it removed nothing.
    EXPECT_FALSE(store.Remove("/m/z/b2.mp3"));
    // Five tracks are left at this point and three stay. The folders are given once without and
    // once with a closing slash, and both forms must work.
    EXPECT_EQ(store.KeepOnlyUnder({"/m/z", "/m/b/"}), 2); // the two of /m/a
    store.Commit();
    EXPECT_TRUE(Found("drei").empty());
    EXPECT_EQ(Found("").size(), 3u);
    // "Black" stood in the title and album of a track just dropped, so its index entries must be
    // gone too.
    EXPECT_TRUE(Found("black").empty());
}

TEST_F(StoreTest, WhatIsStoredIsThereWhenOpenedAgain) {
    // Opened while the fixture's store is still open, so this also shows a second connection
    // seeing what the first committed.
    LibraryStore again(store.File());
    EXPECT_TRUE(again.SetAside().empty());
    EXPECT_EQ(PathsOf(again, again.Search("keating")).size(), 3u);
}

// ---- Faults

std::string SetAsideFile(const std::string& folder) {
    // The -wal and -shm files may be set aside under the same prefix; only the database itself is
    // wanted. Without one the result is empty.
    for (const std::string& name : FolderEntries(folder))
        if (name.starts_with("library.db.set-aside-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            return folder + "/" + name;
    return {};
}

// Goes past LibraryStore to put a file into a state the store would not make itself.
void RawSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(StoreFaults, ADamagedNewerOrForeignDatabaseIsSetAsideNeverDeleted) {
    const struct {
        const char* Name;
        void (*Make)(const std::string& file);
        const char* Why;
    } cases[] = {
        {"garbage", [](const std::string& file) { WriteFile(file, std::string(5000, 'x')); }, "is damaged"},
        {"cut short",
         [](const std::string& file) {
             {
                 // The inner block closes the store before the file is read and cut, so no open
                 // connection writes to it afterwards.
                 LibraryStore store(file);
                 store.Begin();
                 for (int i = 0; i < 300; ++i)
                     store.Put(Made("/m/" + std::to_string(i) + ".mp3", "Song", "Artist", "Album"));
                 store.Commit();
             }
             std::string bytes = ReadFileText(file);
             // Leaves 100 bytes, the length of SQLite's file header: it still begins like a
             // database but has lost its tables.
             bytes.resize(100);
             WriteFile(file, bytes);
         },
         "is damaged"},
        {"newer",
         [](const std::string& file) {
             { LibraryStore store(file); }
             // Only the version number changes; the database is otherwise a sound one just made by
             // the store, so the number alone must lead to its being set aside.
             RawSql(file, "PRAGMA user_version=99");
         },
         "newer Tunaria"},
        {"foreign", [](const std::string& file) { RawSql(file, "CREATE TABLE other(x)"); },
         "no music library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder folder{"tunaria-library"};
        const std::string file = folder.File("library.db");
        c.Make(file);
        // Read before the store is opened, because opening moves the file away and puts a new one
        // in its place.
        const std::string before = ReadFileText(file);
        LibraryStore store(file);
        EXPECT_NE(store.SetAside().find(c.Why), std::string::npos) << store.SetAside();
        const std::string aside = SetAsideFile(folder.Path());
        ASSERT_FALSE(aside.empty());
        // The message must name the very file that was set aside, so a user can find it.
        EXPECT_NE(store.SetAside().find(aside), std::string::npos);
        EXPECT_EQ(ReadFileText(aside), before); // kept byte for byte
        // The new one works.
        store.Begin();
        store.Put(Made("/m/new.mp3", "Fresh", "", ""));
        store.Commit();
        EXPECT_EQ(store.Search("fresh").size(), 1u);
        EXPECT_EQ(store.Status().Tracks, 1);
    }
}

TEST(StoreFaults, ADatabaseAnotherProcessWritesIsWaitedForThenReported) {
    ScratchFolder folder{"tunaria-library"};
    const std::string file = folder.File("library.db");
    LibraryStore store(file, 200);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Holds the write lock from a second connection. With a write-ahead log this blocks other
    // writers but not readers, which is why the search below still answers.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        // Begin itself has to fail; finding the lock only at a later Put would be too late and is
        // reported as a failure here.
        store.Begin();
        ADD_FAILURE() << "a write went through a lock";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.What(), LibraryError::Kind::Busy);
        EXPECT_NE(std::string(error.what()).find("in use by another Tunaria"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(store.Search("").size(), 0u); // reading goes on
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed Begin left no transaction behind, so the same store can start a new one once the
    // lock is released.
    store.Begin();
    store.Put(Made("/m/a.mp3", "Now", "", ""));
    store.Commit();
    EXPECT_EQ(store.Status().Tracks, 1);
}

// Fills the store until a write fails for want of room; what was committed before stays and the store
// goes on working.
void FillUntilFull(LibraryStore& store, const std::string& expected) {
    // Committed by itself first, so there is something that the failed transaction must leave
    // untouched.
    store.Begin();
    store.Put(Made("/m/kept.mp3", "Kept", "", ""));
    store.Commit();
    bool full = false;
    try {
        store.Begin();
        // The number is only an upper bound: the long paths should use up the room much earlier,
        // and a loop that runs to its end fails at the check of `full`.
        for (int i = 0; i < 200'000; ++i)
            store.Put(Made("/m/" + std::to_string(i) + std::string(200, 'p') + ".mp3",
                           "Filler " + std::to_string(i), "Artist", "Album"));
        // Inside the try as well, because a lack of room may show only when the pages are written
        // out.
        store.Commit();
    } catch (const LibraryError& error) {
        full = true;
        EXPECT_EQ(error.What(), LibraryError::Kind::Full);
        EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        // Ends the transaction that failed; the searches after it must see none of its filler
        // rows.
        store.Rollback();
    }
    ASSERT_TRUE(full);
    EXPECT_EQ(PathsOf(store, store.Search("")), std::vector<std::string>{"/m/kept.mp3"});
    // A fresh connection must agree, which shows that the file itself is intact and not just the
    // state of the open store.
    LibraryStore again(store.File());
    EXPECT_TRUE(again.SetAside().empty());
    EXPECT_EQ(again.Status().Tracks, 1);
}

TEST(StoreFaults, AFullDatabaseKeepsWhatWasCommitted) {
    ScratchFolder folder{"tunaria-library"};
    LibraryStore store(folder.File("library.db"));
    // The limit belongs to the database and not to the disk, so the expected reason is worded
    // differently from the one in the next test.
    store.LimitPages(60);
    FillUntilFull(store, "disk is full");
}

TEST(StoreFaults, AFullDiskKeepsWhatWasCommitted) {
    // 600 << 10 is 614,400.
    SmallFileSystem disk(600 << 10);
    // Without the small file system the case cannot be brought about, so the test is skipped with
    // the reason instead of failing.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    LibraryStore store(disk.File("library.db"));
    // Comes after the store is opened, so the database is created while there is still room and
    // only the later writes run out of it.
    disk.Fill(64 << 10);
    FillUntilFull(store, "No space left on device");
}

} // namespace

namespace {

// The scan, the search and the list each open the database; the first opening makes it.
TEST(StoreFaults, SeveralConnectionsOpeningANewDatabaseAtOnceAllGetIt) {
    // The race exists only while the database is being made, so each round begins with an empty
    // folder.
    for (int round = 0; round < 10; ++round) {
        ScratchFolder folder{"tunaria-library"};
        // One slot per thread, all made beforehand: each thread writes only its own, so no lock is
        // needed.
        std::vector<std::string> errors(4);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < errors.size(); ++i)
            threads.emplace_back([&, i] {
                // An exception that left the thread's function would end the whole program, so its
                // text is kept for the check below.
                try {
                    LibraryStore store(folder.File("library.db"));
                    store.Search("");
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        // All threads must be done before their slots are read and before the folder is removed at
        // the end of the round.
        for (std::thread& t : threads)
            t.join();
        for (const std::string& error : errors)
            EXPECT_EQ(error, "");
    }
}

} // namespace
