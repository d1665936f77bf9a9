// The library kept current while the program runs: a file copied in, one changed, one deleted, a folder
// made with a file in it and one removed, each seen through the kernel's notices; and the watch limit.
#include "library/LibraryWatcher.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class WatchTest : public testing::Test {
protected:
    void SetUp() override {
        WriteSong(music.File("A/one.mp3"), {"One", "Alpha", "First"});
        WriteSong(music.File("A/two.mp3"), {"Two", "Alpha", "First"});
        real = RealFolder(music.Path());
        ScanLibrary(store, {music.Path()}, TestScan());
    }
    // Waits (at most ten seconds) until searching `query` finds `count` tracks.
    bool Eventually(const std::string& query, size_t count) {
        for (int i = 0; i < 1000; ++i) {
            if (store.Search(query).size() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    ScratchFolder music{"tunaria-music"};
    ScratchFolder data{"tunaria-library"};
    LibraryStore store{data.File("library.db")};
    std::string real;
};

TEST_F(WatchTest, FilesCopiedInChangedAndDeletedAreStoredAndRemovedAtOnce) {
    std::atomic<int> changes{0};
    LibraryWatcher watcher(store.File(), {music.Path()}, {.Changed = [&] { ++changes; }, .Stopped = {}});
    for (int i = 0; i < 500 && watcher.Watches() < 2; ++i) // the watches are added one by one
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(watcher.Watches(), 2u); // the folder and A

    WriteSong(music.File("A/three.mp3"), {"Three", "Beta", "Copied"}); // written and closed
    EXPECT_TRUE(Eventually("copied", 1));
    WriteSong(music.File("A/one.mp3"), {"Uno", "Alpha", "First"});
    EXPECT_TRUE(Eventually("uno", 1));
    EXPECT_EQ(store.Find(real + "/A/one.mp3").value_or(StoredTrack{}).Title, "Uno");
    std::filesystem::remove(music.File("A/two.mp3"));
    EXPECT_TRUE(Eventually("two", 0));

    // A folder made, and a file in it; then the folder removed.
    std::filesystem::create_directories(music.File("A/New"));
    WriteSong(music.File("A/New/four.mp3"), {"Four", "Gamma", "Fresh"});
    EXPECT_TRUE(Eventually("fresh", 1));
    EXPECT_EQ(PathsOf(store, store.Search("fresh")), std::vector<std::string>{real + "/A/New/four.mp3"});
    // A file moved in from elsewhere.
    ScratchFolder elsewhere{"tunaria-elsewhere"};
    WriteSong(elsewhere.File("five.mp3"), {"Five", "Delta", "Moved"});
    std::filesystem::rename(elsewhere.File("five.mp3"), music.File("A/New/five.mp3"));
    EXPECT_TRUE(Eventually("moved", 1));
    std::filesystem::remove_all(music.File("A/New"));
    EXPECT_TRUE(Eventually("fresh", 0));
    EXPECT_TRUE(Eventually("moved", 0));
    EXPECT_TRUE(Eventually("", 2));
    EXPECT_GT(changes.load(), 0);
}

TEST_F(WatchTest, TheWatchLimitIsSaidOnceAndWatchingStops) {
    for (int i = 0; i < 5; ++i)
        std::filesystem::create_directories(music.File("A/Sub" + std::to_string(i)));
    std::mutex mutex;
    std::condition_variable said;
    std::vector<std::string> messages;
    LibraryWatcher watcher(store.File(), {music.Path()},
                           {.Changed = {},
                            .Stopped =
                                [&](const std::string& why) {
                                    std::lock_guard lock(mutex);
                                    messages.push_back(why);
                                    said.notify_all();
                                },
                            .WatchLimit = 3});
    std::unique_lock lock(mutex);
    ASSERT_TRUE(said.wait_for(lock, std::chrono::seconds(10), [&] { return !messages.empty(); }));
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lock.lock();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("watch limit"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("next start"), std::string::npos) << messages[0];
    EXPECT_EQ(watcher.Watches(), 0u);
}

} // namespace
