// Finding in a 100,000-row playlist: each keystroke's search (the rows' folded texts made once)
// next to a bare scan of the same folded texts for the same folded query, which only counts the
// places it occurs. Goal: at most 1.5 times the bare scan and at most 20 ms a keystroke.
// Prints the ratio and the time after the runs; also the time folding the rows takes once, and
// again after one row changed.
#include "playlist/PlaylistFinder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int RowCount = 100'000;

// What a user types, keystroke by keystroke: each prefix is one search.
const std::vector<std::string> Typed = {"k", "ki", "kin", "kino", "t", "tr", "tra", "trac", "track 9"};

struct Corpus {
    Corpus() {
        const char* artists[] = {"Kino",
                                 "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE",
                                 "Motorhead",
                                 "M\xC3\xB6tley Cr\xC3\xBC"
                                 "e",
                                 "\xE6\x97\xA5\xE6\x9C\xAC",
                                 "Caf\xC3\xA9 Tacvba",
                                 "Bj\xC3\xB6rk",
                                 "Various"};
        rows.reserve(RowCount);
        const auto row = [](int i, std::string_view artist) {
            const std::string caption =
                NumberedCaption(i + 1, "Track " + std::to_string(i) + " of the album");
            const std::string album = "Album " + std::to_string(i % 977);
            const std::string comment = "comment " + std::to_string(i % 13);
            const std::string year = std::to_string(1970 + i % 50);
            const std::string time = "3:" + std::to_string(10 + i % 50);
            return PlaylistRow({caption, artist, album, "128", "Rock", comment, year, time, "3.81"});
        };
        for (int i = 0; i < RowCount; ++i)
            rows.push_back(row(i, artists[i % 8]));
        const auto start = std::chrono::steady_clock::now();
        finder.Index(rows, 1);
        foldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        // One row changed, as an edit of one tag does: the other texts are folded already.
        PlaylistFinder again;
        again.Index(rows, 1);
        rows[7] = row(7, "\xD0\x90\xD0\xBA\xD0\xB2\xD0\xB0\xD1\x80\xD0\xB8\xD1\x83\xD0\xBC"); // Аквариум
        const auto refold = std::chrono::steady_clock::now();
        again.Index(rows, 2);
        refoldMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - refold).count();
    }
    std::vector<PlaylistRow> rows;
    PlaylistFinder finder;
    double foldMs = 0;
    double refoldMs = 0;
};

Corpus& Data() {
    static Corpus corpus;
    return corpus;
}

// Each keystroke: a new query, so the matches are found anew.
void BM_FindKeystrokes(benchmark::State& state) {
    PlaylistFinder& finder = Data().finder;
    for (auto _ : state)
        for (const std::string& query : Typed)
            benchmark::DoNotOptimize(finder.First(query, 500).Count);
}
BENCHMARK(BM_FindKeystrokes)->Unit(benchmark::kMillisecond);

// The same scan with nothing around it: every place the folded query occurs, counted.
void BM_BareScan(benchmark::State& state) {
    const std::string_view text = Data().finder.Folded();
    for (auto _ : state) {
        for (const std::string& typed : Typed) {
            const std::string query = FoldedText(typed);
            size_t count = 0;
            for (size_t at = 0; at < text.size();) {
                const void* hit = memmem(text.data() + at, text.size() - at, query.data(), query.size());
                if (hit == nullptr)
                    break;
                ++count;
                at = size_t(static_cast<const char*>(hit) - text.data()) + 1;
            }
            benchmark::DoNotOptimize(count);
        }
    }
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond);

class Times : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Data();
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double find = times.cpu["BM_FindKeystrokes"], bare = times.cpu["BM_BareScan"];
    if (find > 0 && bare > 0) {
        const double perKey = find / double(Typed.size());
        std::printf("find / bare scan, 100,000 rows: %.2fx CPU time (goal at most 1.5x); %.2f ms a keystroke "
                    "(goal at most 20 ms) %s\n",
                    find / bare, perKey, find / bare <= 1.5 && perKey <= 20 ? "met" : "MISSED");
    }
    std::printf("folding the rows once: %.0f ms; again after one row changed: %.0f ms\n", Data().foldMs,
                Data().refoldMs);
    benchmark::Shutdown();
    return 0;
}
