// ReadTrackInfo over a few thousand generated files, half of them behind an ID3v2 tag, next to
// (a) the bare system calls any reader must make and (b) a general-purpose tag library; and
// ReadShownTrackInfo over as many files tagged with ID3v2 only, next to the same library.
#include "mp3info/MpegHeader.h"
#include "mp3info/TrackInfo.h"
#include "tests/support/Mp3Fixture.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int FileCount = 4000;

// Files with an ID3v1 tag; every other one behind an ID3v2 tag whose bytes look like frames.
struct Corpus {
    ScratchFolder Folder{"tunaria-bench"};
    std::vector<std::string> Paths;
    std::vector<uint32_t> AudioStart; // where the first frame is, for the bare-calls baseline

    Corpus() {
        std::mt19937 random(42);
        for (int i = 0; i < FileCount; ++i) {
            const Bytes id3v2 = i % 2 == 1 ? Id3v2Filler(1000 + random() % 30000) : Bytes{};
            const int frames = 40 + int(random() % 80);
            const Id3v1 tag{.Song = "Song " + std::to_string(i),
                            .Artist = "Artist " + std::to_string(i % 50),
                            .Genre = uint8_t(i % 44)};
            Paths.push_back(Folder.Write("track" + std::to_string(i) + ".mp3",
                                         Join({id3v2, Frames(Mpeg1At128, frames), Id3v1Bytes(tag)})));
            AudioStart.push_back(uint32_t(id3v2.size()));
        }
    }
};

Corpus& Files() {
    static Corpus corpus;
    return corpus;
}

// A text frame in encoding 0 (Latin-1), 1 (UTF-16 with a byte order mark) or 3 (UTF-8); ASCII texts here.
Id3v2Frame TextFrame(const char* id, Id3v2Encoding encoding, const std::string& text) {
    return {id, TextBody(encoding, text)};
}

// Files without an ID3v1 tag: an ID3v2.3 or 2.4 tag with the six texts in one of three encodings,
// padding, and on every fourth file a cover picture (on every eighth before the texts), then audio.
struct Id3v2Corpus {
    ScratchFolder Folder{"tunaria-bench"};
    std::vector<std::string> Paths;

    Id3v2Corpus() {
        std::mt19937 random(7);
        for (int i = 0; i < FileCount; ++i) {
            const int version = i % 3 == 0 ? 4 : 3;
            const Id3v2Encoding encoding =
                version == 4 ? (random() % 2 == 0 ? Id3v2Encoding::Utf16LeBom : Id3v2Encoding::Utf8)
                             : (random() % 2 == 0 ? Id3v2Encoding::Latin1 : Id3v2Encoding::Utf16LeBom);
            std::vector<Id3v2Frame> texts{
                TextFrame("TIT2", encoding, "Song number " + std::to_string(i)),
                TextFrame("TPE1", encoding, "Artist " + std::to_string(i % 50)),
                TextFrame("TALB", encoding, "Album " + std::to_string(i % 300)),
                TextFrame(version == 4 ? "TDRC" : "TYER", encoding, "1999"),
                {"COMM", CommentBody(encoding, "", "A comment")},
                TextFrame("TCON", encoding, std::string("(").append(std::to_string(i % 44)).append(")")),
            };
            std::vector<Id3v2Frame> frames = texts;
            if (i % 4 == 0) {
                Bytes picture{0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0};
                picture.resize(picture.size() + 20'000 + random() % 40'000, 'j');
                frames.insert(i % 8 == 0 ? frames.begin() : frames.end(), Id3v2Frame("APIC", picture));
            }
            const Id3v2Tag tag(version, frames, {}, 1024 + random() % 3072);
            const int frameCount = 40 + int(random() % 80);
            Paths.push_back(Folder.Write("v2track" + std::to_string(i) + ".mp3",
                                         Join({Id3v2Bytes(tag), Frames(Mpeg1At128, frameCount)})));
        }
    }
};

Id3v2Corpus& Id3v2Files() {
    static Id3v2Corpus corpus;
    return corpus;
}

// The calls no reader can avoid: open, stat, the block holding the first frame, the last 128 bytes, close.
void BM_BareSystemCalls(benchmark::State& state) {
    Corpus& c = Files();
    static char block[4096];
    static char tag[128];
    for (auto _ : state) {
        for (size_t i = 0; i < c.Paths.size(); ++i) {
            const int fd = open(c.Paths[i].c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            fstat(fd, &st);
            benchmark::DoNotOptimize(pread(fd, block, sizeof block, 0));
            if (c.AudioStart[i] + 4 > sizeof block)
                benchmark::DoNotOptimize(pread(fd, block, sizeof block, c.AudioStart[i]));
            benchmark::DoNotOptimize(pread(fd, tag, sizeof tag, st.st_size - 128));
            close(fd);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FileCount);
}

void BM_ReadTrackInfo(benchmark::State& state) {
    Corpus& c = Files();
    TTrackInfo info{};
    for (auto _ : state) {
        for (const std::string& path : c.Paths) {
            ReadTrackInfo(info, path.c_str());
            benchmark::DoNotOptimize(info);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FileCount);
}

// The same fields through a general-purpose tag library: ID3v1 texts, genre, bitrate and length.
void BM_TagLibrary(benchmark::State& state) {
    Corpus& c = Files();
    for (auto _ : state) {
        for (const std::string& path : c.Paths) {
            TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Fast);
            TagLib::ID3v1::Tag* tag = file.ID3v1Tag();
            benchmark::DoNotOptimize(tag ? tag->title().size() + tag->artist().size() + tag->genre().size()
                                         : 0);
            benchmark::DoNotOptimize(file.audioProperties() ? file.audioProperties()->bitrate() : 0);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FileCount);
}

// The wrapper on the same files: an ID3v1 tag wins, so it costs what ReadTrackInfo costs.
void BM_ReadShownTrackInfo(benchmark::State& state) {
    Corpus& c = Files();
    TTrackInfo info{};
    for (auto _ : state) {
        for (const std::string& path : c.Paths) {
            ReadShownTrackInfo(info, path.c_str());
            benchmark::DoNotOptimize(info);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FileCount);
}

void BM_ReadShownTrackInfoId3v2(benchmark::State& state) {
    Id3v2Corpus& c = Id3v2Files();
    TTrackInfo info{};
    for (auto _ : state) {
        for (const std::string& path : c.Paths) {
            if (ReadShownTrackInfo(info, path.c_str()) != tiTagFound)
                state.SkipWithError("an ID3v2 tag was not read");
            benchmark::DoNotOptimize(info);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FileCount);
}

// The same six texts and the bitrate through the tag library.
void BM_TagLibraryId3v2(benchmark::State& state) {
    Id3v2Corpus& c = Id3v2Files();
    for (auto _ : state) {
        for (const std::string& path : c.Paths) {
            TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Fast);
            TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            benchmark::DoNotOptimize(tag ? tag->title().size() + tag->artist().size() + tag->album().size() +
                                               tag->year() + tag->comment().size() + tag->genre().size()
                                         : 0);
            benchmark::DoNotOptimize(file.audioProperties() ? file.audioProperties()->bitrate() : 0);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FileCount);
}

BENCHMARK(BM_BareSystemCalls)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadTrackInfo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TagLibrary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadShownTrackInfo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadShownTrackInfoId3v2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TagLibraryId3v2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the ratios the goals are stated in, from the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double bare = Medians["BM_BareSystemCalls"], ours = Medians["BM_ReadTrackInfo"],
                     library = Medians["BM_TagLibrary"];
        if (bare > 0 && ours > 0)
            std::printf("ReadTrackInfo / bare system calls: %.2fx (goal <= 1.25x)\n"
                        "tag library / ReadTrackInfo:       %.1fx (goal >= 5x)\n",
                        ours / bare, library / ours);
        const double shown = Medians["BM_ReadShownTrackInfoId3v2"], libraryV2 = Medians["BM_TagLibraryId3v2"];
        if (shown > 0)
            std::printf("tag library / ReadShownTrackInfo, ID3v2 only: %.1fx (goal >= 5x)\n",
                        libraryV2 / shown);
    }
    std::map<std::string, double> Medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Files(); // build the corpora before any timing
    Id3v2Files();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
