// The remembered playlist read ahead while the program starts: a thread of its own opens the M3U file
// and builds the rows as the loader's workers read the files, until the window takes the load over and
// finishes it as any other, with its progress should reads still be missing.
#pragma once

#include "playlist/TrackInfoLoader.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class EarlyLoad {
public:
    // Opens `playlistFile` as PlaylistModel::BeginOpenPlaylistAhead does. `loader` must outlive this
    // object and the load taken over.
    EarlyLoad(TrackInfoLoader& loader, std::string playlistFile);
    // Stops the thread; a load not taken over is dropped, its reads cancelled.
    ~EarlyLoad();
    EarlyLoad(const EarlyLoad&) = delete;
    EarlyLoad& operator=(const EarlyLoad&) = delete;

    const std::string& PlaylistFileName() const { return file_; }
    // Stops the thread after the rows it is building; the load, with every row built so far, for the
    // calling thread. Nothing when the thread could not begin it (out of memory), and after the first call.
    std::unique_ptr<ParallelLoad> TakeOver();

private:
    void Run();

    TrackInfoLoader& loader_;
    const std::string file_;
    std::unique_ptr<ParallelLoad> run_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
