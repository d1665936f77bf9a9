#include "playlist/TrackInfoLoader.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Added to the workers' nice value (the scheduler's weight drops about tenfold).
constexpr int WorkerNice = 10;

} // namespace

// What the workers and every batch of one loader share. One lock guards it all: a read costs far
// more than taking it, and one lock keeps the order of events plain.
struct TrackLoaderState {
    std::mutex Mutex;
    std::condition_variable Work;                    // a batch has a read to start, or the loader stops
    std::condition_variable In;                      // a read came in, or a batch was cancelled
    std::condition_variable Idle;                    // a worker ended
    std::deque<std::shared_ptr<TrackReads>> Batches; // batches with reads still to start
    std::vector<std::thread::id> Ended;              // workers that returned, to be joined
    int Running = 0;
    bool Stopping = false;
    bool ReadSinceAfterReads = false; // a read started since afterReads last ran
};

TrackReads::TrackReads(std::shared_ptr<TrackLoaderState> state, const std::vector<std::string>& paths)
    : state_(std::move(state)), paths_(paths), count_(paths.size()), slots_(std::min(count_, Window)),
      in_(slots_.size()) {}

bool TrackReads::Startable() const {
    return !cancelled_ && started_ < count_ && started_ < taken_ + Window;
}

size_t TrackReads::Ready() const {
    std::lock_guard lock(state_->Mutex);
    return readyEnd_ - taken_;
}

bool TrackReads::Holds(size_t count) const {
    return readyEnd_ - taken_ >= std::min(count, Count() - taken_);
}

void TrackReads::Store(size_t index, const TrackRead& read) {
    const size_t slot = index % Window;
    slots_[slot] = read;
    in_[slot] = true;
    const size_t before = readyEnd_;
    while (readyEnd_ < started_ && in_[readyEnd_ % Window])
        ++readyEnd_;
    if (readyEnd_ == before)
        return; // an earlier read is still out
    if (Holds(awaited_))
        state_->In.notify_all();
    if (wake_ && !woken_ && Holds(wakeCount_)) {
        woken_ = true;
        wake_();
    }
}

size_t TrackReads::Take(size_t limit, const std::function<void(const TrackRead&)>& use) {
    size_t count = 0;
    {
        std::lock_guard lock(state_->Mutex);
        woken_ = false;
        count = std::min(limit, readyEnd_ - taken_);
    }
    // Slots between taken_ and readyEnd_ are written by no worker until they are given back below.
    for (size_t k = 0; k < count; ++k)
        use(slots_[(taken_ + k) % Window]);
    {
        std::lock_guard lock(state_->Mutex);
        for (size_t k = 0; k < count; ++k)
            in_[(taken_ + k) % Window] = false;
        taken_ += count;
    }
    if (count > 0)
        state_->Work.notify_all(); // the window moved on
    return count;
}

bool TrackReads::WaitReady(std::chrono::milliseconds timeout, size_t count) const {
    std::unique_lock lock(state_->Mutex);
    awaited_ = std::max<size_t>(count, 1);
    state_->In.wait_for(lock, timeout, [this] { return cancelled_ || Holds(awaited_); });
    return readyEnd_ > taken_;
}

void TrackReads::SetWake(std::function<void()> wake, size_t count) {
    std::lock_guard lock(state_->Mutex);
    wake_ = std::move(wake);
    wakeCount_ = std::max<size_t>(count, 1);
    woken_ = false;
}

void TrackReads::Cancel() {
    std::lock_guard lock(state_->Mutex);
    cancelled_ = true;
    wake_ = nullptr;
    state_->In.notify_all();
    state_->Work.notify_all(); // workers waiting on its window end when nothing else is left
}

bool TrackReads::Cancelled() const {
    std::lock_guard lock(state_->Mutex);
    return cancelled_;
}

int TrackInfoLoader::DefaultWorkerCount() {
    return std::max(16, 2 * int(std::thread::hardware_concurrency()));
}

int ReadRowTrack(TTrackInfo& info, std::string& whole, const std::string& path) {
    TrackTags tags;
    const int result = ReadShownTrackInfo(info, path.c_str(), &tags);
    whole = PackRowTexts(info, result, tags);
    return result;
}

TrackInfoLoader::TrackInfoLoader(TrackReader reader, int workers, std::function<void()> afterReads)
    : TrackInfoLoader(workers,
                      reader ? WholeTrackReader{[reader = std::move(reader)](TTrackInfo& info, std::string&,
                                                                             const std::string& path) {
                          return reader(info, path);
                      }}
                             : WholeTrackReader{ReadRowTrack},
                      std::move(afterReads)) {}

TrackInfoLoader::TrackInfoLoader(int workers, WholeTrackReader reader, std::function<void()> afterReads)
    : reader_(std::move(reader)), afterReads_(std::move(afterReads)),
      state_(std::make_shared<TrackLoaderState>()), workerCount_(workers) {
    assert(workers > 0);
    if (!reader_.Read)
        reader_.Read = ReadRowTrack;
}

TrackInfoLoader::~TrackInfoLoader() {
    {
        std::lock_guard lock(state_->Mutex);
        state_->Stopping = true;
        for (const std::shared_ptr<TrackReads>& batch : state_->Batches) {
            batch->cancelled_ = true;
            batch->wake_ = nullptr;
        }
        state_->Batches.clear();
    }
    state_->Work.notify_all();
    state_->In.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

int TrackInfoLoader::RunningWorkers() const {
    std::lock_guard lock(state_->Mutex);
    return state_->Running;
}

bool TrackInfoLoader::WaitIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->Mutex);
    return state_->Idle.wait_for(lock, timeout, [this] { return state_->Running == 0; });
}

void TrackInfoLoader::StartWorkers(size_t reads) {
    std::vector<std::thread::id> ended;
    int wanted = 0;
    {
        std::lock_guard lock(state_->Mutex);
        ended.swap(state_->Ended);
        wanted = int(std::min<size_t>(reads, size_t(workerCount_))) - state_->Running;
        state_->Running += std::max(wanted, 0);
    }
    // An ended worker has left the lock for good: joining it waits for no read.
    std::erase_if(workers_, [&ended](std::thread& worker) {
        if (std::find(ended.begin(), ended.end(), worker.get_id()) == ended.end())
            return false;
        worker.join();
        return true;
    });
    for (int i = 0; i < wanted; ++i)
        workers_.emplace_back([this] { Work(); });
}

std::shared_ptr<TrackReads> TrackInfoLoader::Read(const std::vector<std::string>& paths) {
    auto batch = std::make_shared<TrackReads>(state_, paths);
    if (batch->Count() == 0)
        return batch;
    {
        std::lock_guard lock(state_->Mutex);
        state_->Batches.push_back(batch);
    }
    state_->Work.notify_all();
    StartWorkers(batch->Count());
    return batch;
}

void TrackInfoLoader::Work() {
    // The thread that takes the reads builds the rows and keeps the window answering: on a warm
    // page cache the reads are processor work, and a dozen readers at its own priority would starve it.
    // (On Linux a thread's nice value is its own.)
    const id_t self = id_t(gettid());
    setpriority(PRIO_PROCESS, self, std::min(getpriority(PRIO_PROCESS, self) + WorkerNice, 19));
    TrackLoaderState& state = *state_;
    std::unique_lock lock(state.Mutex);
    // The first batch with a read to start; batches that will start none again are let go.
    const auto next = [&state]() -> std::shared_ptr<TrackReads> {
        auto& batches = state.Batches;
        for (auto it = batches.begin(); it != batches.end();) {
            TrackReads& batch = **it;
            if (batch.cancelled_ || batch.started_ == batch.Count()) {
                it = batches.erase(it);
                continue;
            }
            if (batch.Startable())
                return *it;
            ++it; // its window is full until the taker moves on
        }
        return nullptr;
    };
    for (;;) {
        std::shared_ptr<TrackReads> batch;
        // A worker waits while a batch's window is full; with no batch left it ends.
        state.Work.wait(
            lock, [&] { return state.Stopping || (batch = next()) != nullptr || state.Batches.empty(); });
        if (!state.Stopping && batch == nullptr && afterReads_ && state.Running == 1 &&
            state.ReadSinceAfterReads) {
            state.ReadSinceAfterReads = false;
            lock.unlock();
            try {
                afterReads_();
            } catch (...) {
                // follow-up work is never worth a worker
            }
            lock.lock();
            continue; // a batch may have come meanwhile
        }
        if (state.Stopping || batch == nullptr) {
            --state.Running;
            state.Ended.push_back(std::this_thread::get_id());
            state.Idle.notify_all();
            return;
        }
        const size_t index = batch->started_++;
        state.ReadSinceAfterReads = true;
        const std::string path = batch->paths_[index];
        lock.unlock();
        TrackRead read{};
        try {
            read.Result = reader_.Read(read.Info, read.Whole, path);
        } catch (...) {
            read = TrackRead{};
            read.Result = tiCannotOpen; // a reader that breaks its word reads nothing
        }
        lock.lock();
        if (!batch->cancelled_)
            batch->Store(index, read);
    }
}

ParallelLoad::ParallelLoad(TrackInfoLoader& loader, PlaylistLoad load)
    : load_(std::move(load)), reads_(loader.Read(load_.Files())) {}

ParallelLoad::~ParallelLoad() {
    reads_->Cancel(); // nothing more to read for a complete load; the rest is dropped for any other
}

size_t ParallelLoad::Step(size_t limit) {
    return reads_->Take(limit,
                        [this](const TrackRead& read) { load_.Take(read.Info, read.Result, read.Whole); });
}

bool ParallelLoad::WaitReady(std::chrono::milliseconds timeout, size_t count) const {
    return reads_->WaitReady(timeout, count);
}

void ParallelLoad::SetWake(std::function<void()> wake, size_t count) {
    reads_->SetWake(std::move(wake), count);
}

PlaylistLoad ParallelLoad::TakeLoad() {
    reads_->Cancel(); // the files' list goes with the load
    return std::move(load_);
}

void ParallelLoad::Cancel() {
    reads_->Cancel();
}

bool ParallelLoad::Cancelled() const {
    return reads_->Cancelled();
}

PlaylistResult LoadRows(PlaylistModel& model, PlaylistLoad load, TrackInfoLoader& loader) {
    ParallelLoad run(loader, std::move(load));
    while (!run.Complete()) {
        run.WaitReady(std::chrono::milliseconds(100));
        run.Step();
    }
    return model.Finish(run.TakeLoad());
}
