// Search as the user types: each keystroke's results replace the last ones; a query overtaken by a
// newer one gives nothing, so results never arrive out of order.
#include "library/LibrarySearcher.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Puts 3000 tracks in a store, sends six growing queries without waiting, and collects what the
// searcher's callback delivers under a mutex until the last query's generation arrives. That last
// result must equal a direct search of the store.
TEST(LibrarySearcher, OnlyTheLastQuerysResultsArriveAndInOrder) {
    ScratchFolder data{"tunaria-library"};
    LibraryStore store(data.File("library.db"));
    store.Begin();
    for (int i = 0; i < 3000; ++i) {
        StoredTrack track;
        track.Path = "/m/" + std::to_string(i) + ".mp3";
        track.Title = "Song " + std::to_string(i);
        // A third each: "alp" fits 2000 tracks, "alphav" only the 1000 by Alphaville.
        track.Artist = i % 3 == 0 ? "Alphaville" : i % 3 == 1 ? "Alpine" : "Beta";
        store.Put(track);
    }
    store.Commit();

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<uint64_t, std::vector<int64_t>>> results;
    // Declared after the mutex, the condition and the list, so it is destroyed before the things
    // its callback uses.
    LibrarySearcher searcher(store.File(),
                             [&](uint64_t generation, std::vector<int64_t> ids, const std::string& error) {
                                 EXPECT_EQ(error, "");
                                 std::lock_guard lock(mutex);
                                 results.emplace_back(generation, std::move(ids));
                                 arrived.notify_all();
                             });
    uint64_t last = 0;
    for (const char* typed : {"a", "al", "alp", "alph", "alpha", "alphav"})
        last = searcher.Search(typed);
    EXPECT_EQ(searcher.Latest(), last);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return !results.empty() && results.back().first == last; }));
    // Only rising generations are asked for, not a number of results, since an overtaken query may
    // deliver none.
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_LT(results[i - 1].first, results[i].first);
    EXPECT_EQ(results.back().second, store.Search("alphav"));
    EXPECT_EQ(results.back().second.size(), 1000u);
}

} // namespace
