// Reading the track information of many files at once, for the playlist's loads: a set of worker
// threads, started for a load and ended when no read is left to start, keeps several reads in flight (on a
// slow disk or a network share each read waits for the device), and the thread that asked takes the reads in
// playlist order and builds the rows itself. Workers touch nothing but the files and the results they hand
// over.
#pragma once

#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistModel.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// What reading one file gave.
struct TrackRead {
    TTrackInfo Info;
    int Result;        // a TTrackInfoResult
    std::string Whole; // the texts the record cut (PackRowTexts)
};

// How a worker reads a file; called on several threads at once, and must not throw. The loader
// reads with ReadShownTrackInfo and its whole texts; tests and benchmarks put in slow or failing readers.
using TrackReader = std::function<int(TTrackInfo& info, const std::string& path)>;
// A reader that also gives the texts the record cut, packed (PackRowTexts).
struct WholeTrackReader {
    std::function<int(TTrackInfo& info, std::string& whole, const std::string& path)> Read;
};
// The program's reader: ReadShownTrackInfo with the row's whole texts.
int ReadRowTrack(TTrackInfo& info, std::string& whole, const std::string& path);

struct TrackLoaderState;

// The reads of one batch of files, taken in order by one thread. Workers run ahead of the taker by
// at most Window reads, so a batch of any length holds a bounded number of results.
class TrackReads {
public:
    static constexpr size_t Window = 8192;
    // How many reads the taker waits for by default: waking it for each read would cost about as
    // much as a read from the page cache.
    static constexpr size_t Batch = 64;

    TrackReads(std::shared_ptr<TrackLoaderState> state, const std::vector<std::string>& paths);
    TrackReads(const TrackReads&) = delete;
    TrackReads& operator=(const TrackReads&) = delete;

    size_t Count() const { return count_; }
    // How many reads, from the next one to take, are in.
    size_t Ready() const;
    // Calls `use` with up to `limit` of the reads that are in, in order; returns how many.
    size_t Take(size_t limit, const std::function<void(const TrackRead&)>& use);
    // Waits until `count` reads are in to take (or all that are left), the batch is cancelled or
    // `timeout` passes; true when any read is in to take.
    bool WaitReady(std::chrono::milliseconds timeout, size_t count = Batch) const;
    // `wake` is called on a worker, with the batch locked (so it must do no more than post a
    // message), when `count` reads are in to take (or all that are left); once, until the next Take.
    // Empty: no calls, and none running once this returns.
    void SetWake(std::function<void()> wake, size_t count = Batch);
    // No further reads start; those in flight end unseen. Cheap: it waits for none of them.
    void Cancel();
    bool Cancelled() const;

private:
    friend class TrackInfoLoader;
    // With the state locked: whether a worker may start the next read now.
    bool Startable() const;
    // With the state locked: whether `count` reads are in to take, or all that are left.
    bool Holds(size_t count) const;
    void Store(size_t index, const TrackRead& read);

    std::shared_ptr<TrackLoaderState> state_;
    const std::vector<std::string>& paths_; // looked at only as a read starts
    const size_t count_;
    std::vector<TrackRead> slots_; // read i in slot i % Window
    std::vector<bool> in_;         // slot holds its read
    size_t started_ = 0;           // reads started
    size_t taken_ = 0;             // reads taken
    size_t readyEnd_ = 0;          // reads in, without a gap, from the first
    bool cancelled_ = false;
    mutable size_t awaited_ = 1; // what WaitReady waits for
    bool woken_ = false;         // wake called since the last Take
    size_t wakeCount_ = Batch;
    std::function<void()> wake_;
};

// The worker threads, up to a fixed number, started by Read and ending by themselves once no batch has
// a read left to start: an idle loader holds no thread. Batches are read in the order they were asked
// for; a cancelled one stops at once. Read and the destructor are called on one thread.
class TrackInfoLoader {
public:
    // Reads wait for the device, not the processor: several per core keep a slow disk or a share busy.
    static int DefaultWorkerCount();

    // `afterReads`, when given, runs on the last worker once the reads of every batch are done (and
    // again after later ones): the load's follow-up work, off the thread that builds the rows. It
    // must not throw; WaitIdle waits for it.
    explicit TrackInfoLoader(TrackReader reader = {}, int workers = DefaultWorkerCount(),
                             std::function<void()> afterReads = {});
    TrackInfoLoader(int workers, WholeTrackReader reader, std::function<void()> afterReads = {});
    // Waits for the reads in flight.
    ~TrackInfoLoader();
    TrackInfoLoader(const TrackInfoLoader&) = delete;
    TrackInfoLoader& operator=(const TrackInfoLoader&) = delete;

    // Reads `paths`, which must stay as they are until every read has started or the batch is
    // cancelled: a worker takes its copy of a path as it starts the read.
    std::shared_ptr<TrackReads> Read(const std::vector<std::string>& paths);
    std::shared_ptr<TrackReads> Read(std::vector<std::string>&&) = delete;
    // How many workers a load may have at once.
    int WorkerCount() const { return workerCount_; }
    // How many are running now.
    int RunningWorkers() const;
    // Waits until no worker runs (every batch read or cancelled) or `timeout` passes; true when none does.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

private:
    void Work();
    // Joins the workers that ended and starts as many as `reads` can use, up to the number.
    void StartWorkers(size_t reads);

    WholeTrackReader reader_;
    std::function<void()> afterReads_;
    std::shared_ptr<TrackLoaderState> state_;
    int workerCount_;
    std::vector<std::thread> workers_;
};

// A PlaylistLoad whose files the loader reads: Step builds the rows from the reads that are in, in
// playlist order, on the thread that calls it. Dropped before it completes, it cancels its reads.
class ParallelLoad {
public:
    ParallelLoad(TrackInfoLoader& loader, PlaylistLoad load);
    ~ParallelLoad();
    ParallelLoad(const ParallelLoad&) = delete;
    ParallelLoad& operator=(const ParallelLoad&) = delete;

    size_t Count() const { return load_.Count(); }
    size_t Built() const { return load_.Built(); }
    const std::string& PlaylistFileName() const { return load_.PlaylistFileName(); }
    bool Complete() const { return load_.Complete(); }
    // Builds the rows of up to `limit` reads that are in; returns how many it built.
    size_t Step(size_t limit = SIZE_MAX);
    // See TrackReads::WaitReady and SetWake.
    bool WaitReady(std::chrono::milliseconds timeout, size_t count = TrackReads::Batch) const;
    void SetWake(std::function<void()> wake, size_t count = TrackReads::Batch);
    // The load will not complete: no further reads start.
    void Cancel();
    bool Cancelled() const;
    // The load and its rows, for PlaylistModel::Finish. No further reads start.
    PlaylistLoad TakeLoad();

private:
    PlaylistLoad load_;
    std::shared_ptr<TrackReads> reads_;
};

// A whole load on the loader, finished on `model`: what the model's plain calls do, with the files
// read several at once. Blocks the calling thread until done.
PlaylistResult LoadRows(PlaylistModel& model, PlaylistLoad load, TrackInfoLoader& loader);
