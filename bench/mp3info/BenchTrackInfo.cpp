// ReadTrackInfo over a few thousand generated files, half of them behind an ID3v2 tag, next to
// (a) the bare system calls any reader must make and (b) a general-purpose tag library; and
// ReadShownTrackInfo over as many files tagged with ID3v2 only, next to the same library.
#include "mp3info/MpegHeader.h"
#include "mp3info/TrackInfo.h"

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
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int FileCount = 4000;

struct Corpus {
    std::filesystem::path Folder;
    std::vector<std::string> Paths;
    std::vector<uint32_t> AudioStart; // where the first frame is, for the bare-calls baseline

    Corpus() {
        char pattern[] = "/tmp/tunaria-bench-XXXXXX";
        Folder = mkdtemp(pattern);
        std::mt19937 random(42);
        std::vector<char> frame(417, 0); // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, silent
        frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x44);
        for (int i = 0; i < FileCount; ++i) {
            const std::string path = (Folder / ("track" + std::to_string(i) + ".mp3")).string();
            std::ofstream out(path, std::ios::binary);
            uint32_t start = 0;
            if (i % 2 == 1) {
                const uint32_t body = 1000 + random() % 30000;
                const char header[10] = {'I',
                                         'D',
                                         '3',
                                         3,
                                         0,
                                         0,
                                         char(body >> 21 & 0x7F),
                                         char(body >> 14 & 0x7F),
                                         char(body >> 7 & 0x7F),
                                         char(body & 0x7F)};
                out.write(header, 10);
                out.write(std::string(body, 'x').data(), body);
                start = 10 + body;
            }
            const int frames = 40 + int(random() % 80);
            for (int f = 0; f < frames; ++f)
                out.write(frame.data(), long(frame.size()));
            char tag[128] = {'T', 'A', 'G'};
            std::snprintf(tag + 3, 30, "Song %d", i);
            std::snprintf(tag + 33, 30, "Artist %d", i % 50);
            tag[127] = char(i % 44);
            out.write(tag, sizeof tag);
            Paths.push_back(path);
            AudioStart.push_back(start);
        }
    }
    ~Corpus() { std::filesystem::remove_all(Folder); }
};

Corpus& Files() {
    static Corpus corpus;
    return corpus;
}

// Big-endian and synchsafe sizes, and the frames a current tagger writes.
void PutSize(std::string& out, uint32_t n, bool synchsafe) {
    for (int i = 3; i >= 0; --i)
        out += char(synchsafe ? n >> (7 * i) & 0x7F : n >> (8 * i) & 0xFF);
}

std::string TagFrame(const char* id, const std::string& body, int version) {
    std::string frame(id);
    PutSize(frame, uint32_t(body.size()), version == 4);
    frame += std::string(2, '\0');
    return frame + body;
}

// A text in encoding 0 (Latin-1), 1 (UTF-16 with a byte order mark) or 3 (UTF-8); ASCII texts here.
std::string TextIn(int encoding, const std::string& text) {
    if (encoding != 1)
        return text;
    std::string wide = "\xFF\xFE";
    for (char c : text)
        wide += std::string{c, '\0'};
    return wide;
}

// Files without an ID3v1 tag: an ID3v2.3 or 2.4 tag with the six texts in one of three encodings,
// padding, and on every fourth file a cover picture (on every eighth before the texts), then audio.
struct Id3v2Corpus {
    std::filesystem::path Folder;
    std::vector<std::string> Paths;

    Id3v2Corpus() {
        char pattern[] = "/tmp/tunaria-bench-XXXXXX";
        Folder = mkdtemp(pattern);
        std::mt19937 random(7);
        std::vector<char> frame(417, 0);
        frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x44);
        for (int i = 0; i < FileCount; ++i) {
            const int version = i % 3 == 0 ? 4 : 3;
            const int encoding = version == 4 ? int(random() % 2) * 2 + 1 : int(random() % 2);
            const std::string mark(1, char(encoding)); // the encoding byte that starts a text frame
            const auto text = [&](const std::string& t) { return mark + TextIn(encoding, t); };
            const std::string nul = encoding == 1 ? std::string(2, '\0') : std::string(1, '\0');
            std::string texts =
                TagFrame("TIT2", text("Song number " + std::to_string(i)), version) +
                TagFrame("TPE1", text("Artist " + std::to_string(i % 50)), version) +
                TagFrame("TALB", text("Album " + std::to_string(i % 300)), version) +
                TagFrame(version == 4 ? "TDRC" : "TYER", text("1999"), version) +
                TagFrame("COMM", mark + "eng" + TextIn(encoding, "") + nul + TextIn(encoding, "A comment"),
                         version) +
                TagFrame("TCON", text(std::string("(").append(std::to_string(i % 44)).append(")")), version);
            std::string picture;
            if (i % 4 == 0)
                picture = TagFrame("APIC",
                                   std::string("\0image/jpeg\0\3\0", 14) +
                                       std::string(20'000 + random() % 40'000, 'j'),
                                   version);
            const std::string frames = i % 8 == 0 ? picture + texts : texts + picture;
            const uint32_t body = uint32_t(frames.size() + 1024 + random() % 3072);
            std::string tag = {'I', 'D', '3', char(version), 0, 0};
            PutSize(tag, body, true);
            tag += frames;
            tag.resize(10 + body, '\0');

            const std::string path = (Folder / ("v2track" + std::to_string(i) + ".mp3")).string();
            std::ofstream out(path, std::ios::binary);
            out.write(tag.data(), long(tag.size()));
            const int frameCount = 40 + int(random() % 80);
            for (int f = 0; f < frameCount; ++f)
                out.write(frame.data(), long(frame.size()));
            Paths.push_back(path);
        }
    }
    ~Id3v2Corpus() { std::filesystem::remove_all(Folder); }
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
