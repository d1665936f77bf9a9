// The rows of a big playlist read in parallel (TrackInfoLoader) next to the serial read, in one run:
//  - cold page cache, rows of 10,000 entries: goal at least 3 times faster than the serial rows
//    (the cache is dropped before each run when this runs as root; otherwise it says so and skips);
//  - warm cache, the same rows: goal at most 0.8 times the serial ReadTrackInfo calls of the files;
//  - a slow file system, 5 ms per open (an injected reader), rows of 2,000 entries: goal at least
//    8 times faster than the serial rows;
//  - the memory of 100,000 rows: RSS, and the bytes per row beyond its texts (goal at most 400);
//  - the rows of 10,000 entries with the track information remembered by a run before (TrackInfoCache,
//    read from its file by each load as a new start would) next to the parallel read, warm and cold
//    page cache (figures only: the goal is the whole start's, in bench_startup).
#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TrackInfoCache.h"
#include "playlist/TrackInfoLoader.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchFolder.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int FileCount = 10'000;
constexpr int SlowFileCount = 2'000;
constexpr int RowsForMemory = 100'000;
constexpr auto SlowOpen = std::chrono::milliseconds(5);

using Clock = std::chrono::steady_clock;

class Corpus {
public:
    Corpus() : folder_("tunaria-bench-load") {
        for (int i = 0; i < FileCount; ++i) {
            Files.push_back(folder_.Write(LibraryTrackName(i), LibraryTrack(i, 8 + i % 16))); // 3 to 10 KB
        }
    }

    std::vector<std::string> Files;

private:
    ScratchFolder folder_;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds one call of `run` takes.
double Time(const std::function<void()>& run) {
    const Clock::time_point start = Clock::now();
    run();
    return Seconds(Clock::now() - start);
}

// Processor seconds of every thread of the process so far: on a busy machine the real times of the
// parallel read depend on what else runs, these less so.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// How many cores this process gets now: the same work on one thread and on two at once. Other
// programs on the machine take their share, and the warm cache's goal needs two.
double FreeCores() {
    const auto work = [] {
        volatile uint64_t sum = 0;
        for (uint64_t i = 0; i < 50'000'000; ++i)
            sum = sum + i;
    };
    const double one = Time(work);
    const double two = Time([&] {
        std::thread other(work);
        work();
        other.join();
    });
    return 2 * one / two;
}

// The heap bytes of a text: glibc's chunk for its buffer, nothing when it sits in the string itself.
size_t HeapBytes(const std::string& text) {
    const bool inside = text.data() >= reinterpret_cast<const char*>(&text) &&
                        text.data() < reinterpret_cast<const char*>(&text) + sizeof text;
    return inside ? 0 : malloc_usable_size(const_cast<char*>(text.data())) + sizeof(size_t);
}

// The heap bytes of a row's texts: glibc's chunk for the one block that holds them back to back.
size_t HeapBytes(const PlaylistRow& row) {
    size_t size = 0;
    for (int column = 0; column < PlaylistColumnCount; ++column)
        size += row.Column(column).size();
    return size == 0 ? 0 : std::max<size_t>(32, (size + sizeof(size_t) + 15) & ~size_t(15));
}

void LoadSerially(PlaylistModel& model, const std::vector<std::string>& files) {
    LoadPlaylistRows(model, files);
}

void LoadInParallel(PlaylistModel& model, const std::vector<std::string>& files, TrackInfoLoader& loader) {
    LoadRows(model, BeginPlaylistRows(model, files), loader);
}

void ReadEach(const std::vector<std::string>& files) {
    for (const std::string& path : files) {
        TTrackInfo info{};
        ReadTrackInfo(info, path.c_str());
    }
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

void Memory(const Corpus& corpus, TrackInfoLoader& loader) {
    std::vector<std::string> entries;
    entries.reserve(RowsForMemory);
    for (int i = 0; i < RowsForMemory; ++i)
        entries.push_back(corpus.Files[size_t(i) % corpus.Files.size()]);
    malloc_trim(0);
    const long before = 1024 * ResidentKiB(getpid());
    PlaylistModel model;
    LoadInParallel(model, entries, loader);
    malloc_trim(0); // what the load freed goes back, as a long-running program's would be reused
    const long after = 1024 * ResidentKiB(getpid());
    size_t texts = 0;
    for (const std::string& path : model.PlaylistPaths())
        texts += HeapBytes(path);
    for (const PlaylistRow& row : model.Rows())
        texts += HeapBytes(row);
    const double rows = double(model.RowCount());
    const double beyond = (double(after - before) - double(texts)) / rows;
    std::printf(
        "memory, %d rows: RSS %.1f MB (%.1f MB before the load); the rows %.1f MB, of which texts "
        "%.1f MB;\n  %.0f B per row beyond its texts (the row's records: %zu B) (goal at most 400) %s\n",
        model.RowCount(), double(after) / 1e6, double(before) / 1e6, double(after - before) / 1e6,
        double(texts) / 1e6, beyond, sizeof(std::string) + sizeof(PlaylistRow) + sizeof(M3uEntryLines),
        Verdict(beyond <= 400));
}

// A load as a new start makes it: the cache read from its file, the files read through it.
void LoadRemembered(PlaylistModel& model, const std::vector<std::string>& files,
                    const std::string& cacheFile) {
    TrackInfoCache::Options options;
    options.SettleNs = 0; // the corpus was written just now and stays as it is
    const std::unique_ptr<TrackInfoLoader> loader =
        CachedTrackInfoLoader(std::make_shared<TrackInfoCache>(cacheFile, options));
    LoadInParallel(model, files, *loader);
    loader->WaitIdle(std::chrono::seconds(60)); // its file written, when the load added entries
}

void Remembered(const Corpus& corpus, PlaylistModel& model, TrackInfoLoader& loader) {
    const ScratchFolder folder("tunaria-bench-cache");
    const std::string cacheFile = folder.File("track-info");
    LoadRemembered(model, corpus.Files, cacheFile); // the first start: every file read, then remembered
    const std::vector<PlaylistRow> rows = model.Rows();
    struct stat st {};
    stat(cacheFile.c_str(), &st);
    std::vector<double> read, remembered, readCpu, rememberedCpu;
    for (int run = 0; run < 9; ++run) {
        double cpu = ProcessorSeconds();
        read.push_back(Time([&] { LoadInParallel(model, corpus.Files, loader); }));
        readCpu.push_back(ProcessorSeconds() - cpu);
        cpu = ProcessorSeconds();
        remembered.push_back(Time([&] { LoadRemembered(model, corpus.Files, cacheFile); }));
        rememberedCpu.push_back(ProcessorSeconds() - cpu);
    }
    const bool same = model.Rows() == rows;
    std::printf("remembered track information (a %.1f MB file), rows of %d, warm cache: read %.1f ms, "
                "remembered %.1f ms: %.1fx faster%s\n  processor time: read %.1f ms, remembered %.1f ms\n",
                double(st.st_size) / 1e6, FileCount, Median(read) * 1e3, Median(remembered) * 1e3,
                Median(read) / Median(remembered), same ? "" : " (ROWS DIFFER)", Median(readCpu) * 1e3,
                Median(rememberedCpu) * 1e3);
    if (!DropPageCache())
        return; // said above
    read.clear();
    remembered.clear();
    for (int run = 0; run < 3; ++run) {
        DropPageCache();
        read.push_back(Time([&] { LoadInParallel(model, corpus.Files, loader); }));
        DropPageCache();
        remembered.push_back(Time([&] { LoadRemembered(model, corpus.Files, cacheFile); }));
    }
    std::printf("remembered track information, rows of %d, cold cache: read %.3f s, remembered %.3f s: %.1fx "
                "faster\n",
                FileCount, Median(read), Median(remembered), Median(read) / Median(remembered));
}

} // namespace

int main() {
    const Corpus corpus;
    TrackInfoLoader loader;
    std::printf("%d files of 3 to 10 KB; %d workers on %u cores\n", FileCount, loader.WorkerCount(),
                std::thread::hardware_concurrency());

    Memory(corpus, loader);

    PlaylistModel model;
    if (DropPageCache()) {
        std::vector<double> serial, parallel;
        for (int run = 0; run < 3; ++run) {
            DropPageCache();
            serial.push_back(Time([&] { LoadSerially(model, corpus.Files); }));
            DropPageCache();
            parallel.push_back(Time([&] { LoadInParallel(model, corpus.Files, loader); }));
        }
        const double s = Median(serial), p = Median(parallel);
        std::printf(
            "cold cache, rows of %d: serial %.3f s, parallel %.3f s: %.1fx faster (goal at least 3x) %s\n",
            FileCount, s, p, s / p, Verdict(s / p >= 3));
    } else {
        std::printf("cold cache: skipped, the page cache cannot be dropped (/proc/sys/vm/drop_caches needs "
                    "root)\n");
    }

    {
        std::vector<double> reads, serial, parallel, serialCpu, parallelCpu;
        LoadSerially(model, corpus.Files); // the files into the cache
        const double free = FreeCores();
        for (int run = 0; run < 9; ++run) {
            reads.push_back(Time([&] { ReadEach(corpus.Files); }));
            double cpu = ProcessorSeconds();
            serial.push_back(Time([&] { LoadSerially(model, corpus.Files); }));
            serialCpu.push_back(ProcessorSeconds() - cpu);
            cpu = ProcessorSeconds();
            parallel.push_back(Time([&] { LoadInParallel(model, corpus.Files, loader); }));
            parallelCpu.push_back(ProcessorSeconds() - cpu);
        }
        const double r = Median(reads), s = Median(serial), p = Median(parallel);
        std::printf(
            "warm cache, rows of %d: ReadTrackInfo calls %.1f ms, serial rows %.1f ms, parallel rows "
            "%.1f ms: %.2fx the calls (goal at most 0.8x) %s\n"
            "  processor time of the rows: serial %.1f ms, parallel %.1f ms (all threads); cores free "
            "for this program just before: %.1f of %u\n",
            FileCount, r * 1e3, s * 1e3, p * 1e3, p / r, Verdict(p / r <= 0.8), Median(serialCpu) * 1e3,
            Median(parallelCpu) * 1e3, free, std::thread::hardware_concurrency());
    }

    {
        const std::vector<std::string> files(corpus.Files.begin(), corpus.Files.begin() + SlowFileCount);
        const auto slowRead = [](TTrackInfo& info, const std::string& path) {
            std::this_thread::sleep_for(SlowOpen);
            return ReadShownTrackInfo(info, path.c_str());
        };
        TrackInfoLoader slowLoader(slowRead);
        const double s = Time([&] {
            PlaylistLoad load = BeginPlaylistRows(model, files);
            while (!load.Complete()) {
                TTrackInfo info{};
                const int result = slowRead(info, load.Files()[load.Built()]);
                load.Take(info, result);
            }
            model.Finish(std::move(load));
        });
        const double p = Time([&] { LoadInParallel(model, files, slowLoader); });
        std::printf("slow file system (%d ms per open), rows of %d: serial %.2f s, parallel %.2f s: %.1fx "
                    "faster (goal at least 8x) %s\n",
                    int(SlowOpen.count()), SlowFileCount, s, p, s / p, Verdict(s / p >= 8));
    }

    Remembered(corpus, model, loader);
    return 0;
}
