// What the playlist costs on top of the work it cannot avoid:
//  - building the rows of a 10,000-entry playlist next to the 10,000 ReadTrackInfo calls it makes
//    (goal: at most 1.3 times);
//  - importing a 100,000-entry PLS file next to reading a 100,000-entry M3U file (goal: at most
//    2 times; a lookup per key by scanning the lines would be quadratic);
//  - reading the layout of a 100,000-entry M3U text (entries, kept lines, line ends) next to a bare
//    split of the same bytes into lines (goal: at most 1.5 times).
// Prints the ratios after the runs.
#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistText.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int TrackCount = 10'000;
constexpr int EntryCount = 100'000;

class Corpus {
public:
    Corpus() {
        for (int i = 0; i < TrackCount; ++i) {
            const std::string name =
                "Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i) + ".mp3";
            std::optional<Id3v1> tag; // a quarter without one
            if (i % 4 != 0)
                tag = Id3v1{.Song = "Song number " + std::to_string(i),
                            .Artist = "Artist " + std::to_string(i % 97),
                            .Album = "Album " + std::to_string(i % 13),
                            .Year = std::to_string(1990 + i % 30),
                            .Genre = uint8_t(i % 44)};
            tracks.push_back(WriteSilentMp3(folder_.File(name), 8 + i % 16, tag));
        }

        std::vector<std::string> entries;
        for (int i = 0; i < EntryCount; ++i)
            entries.push_back("/home/listener/Music/Artist " + std::to_string(i % 977) + "/Album " +
                              std::to_string(i % 31) + "/Track " + std::to_string(i) + ".mp3");
        m3uText = FormatM3u(entries);
        m3u = folder_.Write("big.m3u", m3uText);
        pls = folder_.Write("big.pls", FormatPls(entries));
    }

    std::vector<std::string> tracks;
    std::string m3u, pls, m3uText;

private:
    ScratchFolder folder_{"tunaria-bench-playlist"};
};

Corpus& Files() {
    static Corpus corpus;
    return corpus;
}

void BM_ReadTrackInfo10k(benchmark::State& state) {
    const auto& tracks = Files().tracks;
    for (auto _ : state) {
        for (const std::string& path : tracks) {
            TTrackInfo info{};
            benchmark::DoNotOptimize(ReadTrackInfo(info, path.c_str()));
        }
    }
}
BENCHMARK(BM_ReadTrackInfo10k)->Unit(benchmark::kMillisecond);

void BM_LoadPlaylistRows10k(benchmark::State& state) {
    const auto& tracks = Files().tracks;
    PlaylistModel model;
    for (auto _ : state) {
        LoadPlaylistRows(model, tracks);
        benchmark::DoNotOptimize(model.RowCount());
    }
}
BENCHMARK(BM_LoadPlaylistRows10k)->Unit(benchmark::kMillisecond);

void BM_ReadM3u100k(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        int error = 0;
        ReadTextFile(Files().m3u, text, error);
        benchmark::DoNotOptimize(ParseM3u(text).Entries.size());
    }
}
BENCHMARK(BM_ReadM3u100k)->Unit(benchmark::kMillisecond);

void BM_SplitLines100k(benchmark::State& state) {
    const std::string& text = Files().m3uText;
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitPlaylistLines(text).size());
}
BENCHMARK(BM_SplitLines100k)->Unit(benchmark::kMillisecond);

void BM_ScanM3u100k(benchmark::State& state) {
    const std::string& text = Files().m3uText;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanM3u(text).Entries.size());
}
BENCHMARK(BM_ScanM3u100k)->Unit(benchmark::kMillisecond);

void BM_ImportPls100k(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        int error = 0;
        ReadTextFile(Files().pls, text, error);
        const auto entries = ParsePls(text);
        if (entries.size() != size_t(EntryCount))
            state.SkipWithError("wrong entry count");
        benchmark::DoNotOptimize(entries.size());
    }
}
BENCHMARK(BM_ImportPls100k)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real and CPU time per iteration (the medians when repetitions are asked
// for) so the ratios can be printed at the end. On a busy machine the CPU times are the steadier.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double Real = 0, Cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const Times measured{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Iteration && !medians_.count(name))
                times[name] = measured;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = times[name] = measured;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;

private:
    std::map<std::string, Times> medians_;
};

void PrintRatio(const RatioReporter& reporter, const char* what, const char* slow, const char* base,
                double goal) {
    const auto s = reporter.times.find(slow), b = reporter.times.find(base);
    if (s == reporter.times.end() || b == reporter.times.end() || b->second.Real <= 0 || b->second.Cpu <= 0)
        return;
    const double real = s->second.Real / b->second.Real, cpu = s->second.Cpu / b->second.Cpu;
    std::printf("%s: %.2fx real time, %.2fx CPU time (goal at most %.1fx) %s\n", what, real, cpu, goal,
                std::min(real, cpu) <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Files();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "rows of 10,000 entries / their ReadTrackInfo calls", "BM_LoadPlaylistRows10k",
               "BM_ReadTrackInfo10k", 1.3);
    PrintRatio(reporter, "PLS import / M3U read, 100,000 entries", "BM_ImportPls100k", "BM_ReadM3u100k", 2.0);
    PrintRatio(reporter, "M3U layout / bare split into lines, 100,000 entries", "BM_ScanM3u100k",
               "BM_SplitLines100k", 1.5);
    benchmark::Shutdown();
    return 0;
}
