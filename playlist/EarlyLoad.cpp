#include "playlist/EarlyLoad.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace {

// Rows built between two looks at whether the window wants the load: well under a millisecond.
constexpr size_t RowsPerStep = 256;
// Enough to leave a contended core to the window's thread, not so much that a busy machine starves it.
constexpr int ReadAheadNiceness = 10;
// How long the thread waits for reads before it looks again.
constexpr auto Look = std::chrono::milliseconds(5);

} // namespace

EarlyLoad::EarlyLoad(TrackInfoLoader& loader, std::string playlistFile)
    : loader_(loader), file_(std::move(playlistFile)), thread_([this] { Run(); }) {}

EarlyLoad::~EarlyLoad() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void EarlyLoad::Run() {
    try {
        run_ = std::make_unique<ParallelLoad>(loader_, PlaylistModel::BeginOpenPlaylistAhead(file_));
        // The window's thread comes first: the rows are built in the time it leaves over. Linux keeps
        // niceness per thread, and a thread inherits its creator's: lowered only now, after the loader
        // started its workers, which lower their own by as much as for any load.
        setpriority(PRIO_PROCESS, id_t(gettid()), ReadAheadNiceness);
        while (!stop_.load(std::memory_order_relaxed) && !run_->Complete()) {
            if (run_->Step(RowsPerStep) == 0)
                run_->WaitReady(Look);
        }
    } catch (...) {
        run_.reset(); // out of memory: the window loads the playlist as ever
    }
}

std::unique_ptr<ParallelLoad> EarlyLoad::TakeOver() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    return std::move(run_);
}
