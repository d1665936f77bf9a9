// What the playlist costs on top of the work it cannot avoid:
//  - building the rows of a 10,000-entry playlist next to the 10,000 ReadTrackInfo calls it makes
//    (goal: at most 1.3 times);
//  - importing a 100,000-entry PLS file next to reading a 100,000-entry M3U file (goal: at most
//    2 times; a lookup per key by scanning the lines would be quadratic).
// Prints both ratios after the runs.
#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int TrackCount = 10'000;
constexpr int EntryCount = 100'000;

class Corpus {
public:
    Corpus() {
        char pattern[] = "/tmp/tunaria-bench-playlist-XXXXXX";
        folder_ = mkdtemp(pattern);
        std::vector<char> frame(417, 0); // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
        frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x44);
        for (int i = 0; i < TrackCount; ++i) {
            const std::string path =
                (folder_ / ("Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i) + ".mp3"))
                    .string();
            std::ofstream out(path, std::ios::binary);
            for (int f = 0; f < 8 + i % 16; ++f)
                out.write(frame.data(), long(frame.size()));
            if (i % 4 != 0) { // a quarter without a tag
                char tag[128] = {'T', 'A', 'G'};
                std::snprintf(tag + 3, 30, "Song number %d", i);
                std::snprintf(tag + 33, 30, "Artist %d", i % 97);
                std::snprintf(tag + 63, 30, "Album %d", i % 13);
                std::snprintf(tag + 93, 5, "%d", 1990 + i % 30);
                tag[127] = char(i % 44);
                out.write(tag, sizeof tag);
            }
            tracks.push_back(path);
        }

        std::vector<std::string> entries;
        for (int i = 0; i < EntryCount; ++i)
            entries.push_back("/home/listener/Music/Artist " + std::to_string(i % 977) + "/Album " +
                              std::to_string(i % 31) + "/Track " + std::to_string(i) + ".mp3");
        m3u = (folder_ / "big.m3u").string();
        pls = (folder_ / "big.pls").string();
        std::ofstream(m3u, std::ios::binary) << FormatM3u(entries);
        std::ofstream(pls, std::ios::binary) << FormatPls(entries);
    }
    ~Corpus() { std::filesystem::remove_all(folder_); }

    std::vector<std::string> tracks;
    std::string m3u, pls;

private:
    std::filesystem::path folder_;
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
        model.LoadPlaylistRows(tracks);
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
    benchmark::Shutdown();
    return 0;
}
