// A reader for the loader's tests whose reads wait at a gate the test opens: the read of a listed
// file passes once the gate is open past its place in the list; any other file passes at once.
// Given to a TrackInfoLoader as std::ref(gate); it must outlive the loader.
#pragma once

#include "mp3info/TrackInfo.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class ReadGate {
public:
    using Reader = std::function<int(TTrackInfo& info, const std::string& path)>;
    static constexpr std::chrono::seconds Deadlock{30}; // only a hang gets near it

    ReadGate(const std::vector<std::string>& files, Reader read) : read_(std::move(read)) {
        for (size_t i = 0; i < files.size(); ++i)
            places_.emplace(files[i], i);
    }

    int operator()(TTrackInfo& info, const std::string& path) {
        const auto place = places_.find(path);
        if (place != places_.end()) {
            std::unique_lock lock(mutex_);
            ++entered_;
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return place->second < open_; });
            --waiting_;
            changed_.notify_all();
        }
        return read_(info, path);
    }

    // Files before place `upTo` pass.
    void Open(size_t upTo) {
        std::lock_guard lock(mutex_);
        open_ = std::max(open_, upTo);
        changed_.notify_all();
    }
    void OpenAll() { Open(places_.size()); }
    // Shuts the gate again, once no read waits at it.
    void Close() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ == 0; });
        open_ = 0;
    }
    // Waits until `count` reads have come to the gate; false if they never do.
    bool WaitEntered(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, Deadlock, [&] { return entered_ >= count; });
    }
    size_t Entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }

private:
    Reader read_;
    std::unordered_map<std::string, size_t> places_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t open_ = 0, entered_ = 0, waiting_ = 0;
};
