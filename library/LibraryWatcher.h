// The library kept current while the program runs: the kernel's file change notices (inotify) on
// every folder of the library. A file written and closed, or moved in, is read and stored; one deleted
// or moved out is removed; a folder made or moved in is watched and its files stored, one that goes
// takes its tracks with it. Where the system's limit of watches is reached, the watcher says so once
// and stops: the next start's scan finds what changed.
#pragma once

#include "library/LibraryStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class LibraryWatcher {
public:
    struct Events {
        // Tracks were stored or removed (on the watcher's thread).
        std::function<void()> Changed;
        // Why watching stopped (the watch limit, a database that cannot be written), once.
        std::function<void(const std::string&)> Stopped;
        // For tests: the system's limit of watches, when lower.
        size_t WatchLimit = SIZE_MAX;
    };

    // Watches `folders` (as the user named them), writing through a connection of its own to `database`.
    LibraryWatcher(std::string database, const std::vector<std::string>& folders, Events events);
    ~LibraryWatcher();
    LibraryWatcher(const LibraryWatcher&) = delete;
    LibraryWatcher& operator=(const LibraryWatcher&) = delete;

    // Folders watched now (for tests: the watches are in place once this is above 0).
    size_t Watches() const { return watches_.load(); }

private:
    void Work(std::vector<std::string> folders);
    // Watches `folder` and every folder under it; false when the limit was reached.
    bool WatchTree(const std::string& folder, std::vector<std::string>* files);
    void Handle(const char* buffer, size_t length);
    void Stop(const std::string& why);

    const std::string database_;
    const Events events_;
    int inotify_ = -1;
    int stop_ = -1; // an eventfd the destructor writes
    std::unique_ptr<LibraryStore> store_;
    std::map<int, std::string> folders_; // watch descriptor: its folder
    std::atomic<size_t> watches_{0};
    bool stopped_ = false;
    std::thread thread_;
};
