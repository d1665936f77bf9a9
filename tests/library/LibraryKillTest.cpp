// Nothing lost when killed: a writer replaces every track's texts over and over, in transactions, and
// is killed with SIGKILL at a random moment. After each kill the database opens as it is (nothing set
// aside) and holds the whole old or the whole new state, never a mix.
#include "library/LibraryStore.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace {

constexpr int Tracks = 300;

void WriteVersion(LibraryStore& store, int version) {
    store.Begin();
    for (int i = 0; i < Tracks; ++i) {
        StoredTrack track;
        track.Path = "/music/" + std::to_string(i) + ".mp3";
        track.Title = "Version " + std::to_string(version);
        track.Artist = version % 2 == 0 ? "Even" : "Odd";
        track.Stamp = {i, version, uint64_t(i)};
        store.Put(track);
    }
    store.Commit();
}

TEST(LibraryKill, AKilledWriterLeavesTheOldOrTheNewStateWhole) {
    ScratchFolder folder{"tunaria-library-kill"};
    const std::string file = folder.File("library.db");
    {
        LibraryStore store(file);
        WriteVersion(store, 0);
    }
    std::mt19937 random(std::random_device{}());
    int last = 0;
    for (int kill = 0; kill < 20; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                LibraryStore store(file);
                for (int version = last + 1;; ++version) {
                    WriteVersion(store, version);
                    if (version == last + 1 && write(ready[1], "x", 1) != 1)
                        _exit(3);
                }
            } catch (...) {
                _exit(2);
            }
        }
        close(ready[1]);
        pollfd in{ready[0], POLLIN, 0};
        ASSERT_EQ(poll(&in, 1, 30'000), 1) << "the writer never got going";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40'000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;

        LibraryStore store(file);
        ASSERT_TRUE(store.SetAside().empty()) << store.SetAside();
        const std::vector<int64_t> ids = store.Search("");
        ASSERT_EQ(ids.size(), size_t(Tracks));
        std::set<std::string> titles;
        for (const int64_t id : ids)
            titles.insert(store.Track(id).value_or(StoredTrack{}).Title);
        ASSERT_EQ(titles.size(), 1u) << "a mix of versions after kill " << kill;
        const int version = std::stoi(titles.begin()->substr(8));
        EXPECT_GT(version, last); // the first write in each run was committed before the kill
        // The index agrees with the rows.
        EXPECT_EQ(store.Search(version % 2 == 0 ? "even" : "odd").size(), size_t(Tracks));
        EXPECT_TRUE(store.Search(version % 2 == 0 ? "odd" : "even").empty());
        last = version;
    }
}

} // namespace
