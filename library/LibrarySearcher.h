// Search as the user types: each query runs on a thread of its own against a connection of its own,
// and a new query stops the one running (it is not queued behind it), so the results shown are always
// those of the last keystroke.
#pragma once

#include "library/LibraryStore.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LibrarySearcher {
public:
    // The results of the query of `generation`, on the searcher's thread; `error` is empty when it
    // ran. Only the last query's results are given: one overtaken by a newer query is dropped.
    using Done = std::function<void(uint64_t generation, std::vector<int64_t> ids, const std::string& error)>;

    LibrarySearcher(std::string database, Done done);
    // Stops the search running and waits for the thread.
    ~LibrarySearcher();
    LibrarySearcher(const LibrarySearcher&) = delete;
    LibrarySearcher& operator=(const LibrarySearcher&) = delete;

    // Starts `query`, stopping any search still running; returns its generation.
    uint64_t Search(std::string query);
    uint64_t Latest() const;

private:
    void Work();

    const std::string database_;
    const Done done_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::string> pending_;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    LibraryStore* store_ = nullptr; // the thread's, while it searches
    std::thread thread_;
};
