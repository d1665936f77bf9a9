// Setting the title of 1,000 tagged files (ID3v2.4, a 20 KB cover, padding) with one `tunaria-tag set`,
// side by side with mutagen's mid3v2 and eyeD3 doing the same in the same run (each round gives every
// program the same files, in turn), next to the system-call floor: open, read the header, write the
// tag's bytes, close. Goal: tunaria-tag at most 0.5x the faster peer. The peers come from
// scripts/install-bench-peer.sh; a peer that is not installed is left out.
#include "mp3info/TrackInfo.h"
#include "tests/support/Mp3Fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int FileCount = 1000;
constexpr int Rounds = 5;

struct Corpus {
    ScratchFolder Folder{"tunaria-bench-tags"};
    std::vector<std::string> Paths;
    std::vector<size_t> TagSizes;

    Corpus() {
        Bytes cover{0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0, 0xFF, 0xD8, 0xFF, 0xE0};
        cover.resize(cover.size() + 20 * 1024 - 4, 0x5A);
        const Bytes audio = Frames(Mpeg1At128, 40);
        for (int i = 0; i < FileCount; ++i) {
            const Bytes tag = Id3v2Bytes({4,
                                          {{"TIT2", TextBody(Id3v2Encoding::Utf8, "Song " + std::to_string(i))},
                                           {"TPE1", TextBody(Id3v2Encoding::Utf8, "Artist " + std::to_string(i % 50))},
                                           {"TALB", TextBody(Id3v2Encoding::Utf8, "Album " + std::to_string(i % 13))},
                                           {"TRCK", TextBody(Id3v2Encoding::Utf8, std::to_string(i % 20 + 1))},
                                           {"APIC", cover}},
                                          {},
                                          2048});
            Paths.push_back(Folder.Write("track" + std::to_string(i) + ".mp3", Join({tag, audio})));
            TagSizes.push_back(tag.size());
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs a program over every file at once (as one command line) and returns its time, or -1.
double RunOnAll(std::vector<std::string> args, const std::vector<std::string>& files) {
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double took = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

// The floor: what any writer must do for each file, writing the whole tag back.
double Floor(const Corpus& corpus) {
    std::vector<char> tag;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < corpus.Paths.size(); ++i) {
        const int fd = open(corpus.Paths[i].c_str(), O_RDWR | O_CLOEXEC);
        char header[10];
        tag.resize(corpus.TagSizes[i]);
        if (fd < 0 || pread(fd, header, sizeof header, 0) != 10 || pread(fd, tag.data(), tag.size(), 0) < 10 ||
            pwrite(fd, tag.data(), tag.size(), 0) != ssize_t(tag.size()))
            std::abort();
        close(fd);
    }
    return Seconds(start);
}

bool Has(const char* program) {
    const std::string check = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(check.c_str()) == 0;
}

// Every file's title as set, read back with our reader (which the tests hold to mutagen and TagLib).
bool TitlesAre(const Corpus& corpus, const std::string& title) {
    for (const std::string& path : corpus.Paths) {
        TTrackInfo info{};
        TrackTags tags;
        if (ReadShownTrackInfo(info, path.c_str(), &tags) != tiTagFound || tags[TagField::Title] != title)
            return false;
    }
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int, char** argv) {
    const std::string self = argv[0];
    const std::string tool = self.substr(0, self.rfind('/') + 1) + "tunaria-tag";
    Corpus corpus;
    std::map<std::string, std::vector<double>> times;
    const bool mid3v2 = Has("mid3v2"), eyed3 = Has("eyeD3");
    for (int round = 0; round < Rounds; ++round) {
        times["floor"].push_back(Floor(corpus));
        const std::string ours = "Tunaria title " + std::to_string(round);
        times["tunaria-tag"].push_back(RunOnAll({tool, "set", "--title", ours}, corpus.Paths));
        if (!TitlesAre(corpus, ours)) {
            std::fprintf(stderr, "tunaria-tag did not set every title\n");
            return 1;
        }
        if (mid3v2) {
            const std::string title = "mid3v2 title " + std::to_string(round);
            times["mid3v2"].push_back(RunOnAll({"mid3v2", "--song", title}, corpus.Paths));
            if (!TitlesAre(corpus, title))
                std::fprintf(stderr, "mid3v2 did not set every title\n");
        }
        if (eyed3) {
            const std::string title = "eyeD3 title " + std::to_string(round);
            times["eyeD3"].push_back(RunOnAll({"eyeD3", "--quiet", "--no-color", "-t", title}, corpus.Paths));
            if (!TitlesAre(corpus, title))
                std::fprintf(stderr, "eyeD3 did not set every title\n");
        }
    }
    const double floor = Median(times["floor"]), ours = Median(times["tunaria-tag"]);
    std::printf("Setting the title of %d files (ID3v2.4, 20 KB cover, padding), median of %d rounds:\n",
                FileCount, Rounds);
    std::printf("  system-call floor         %8.3f s\n", floor);
    std::printf("  tunaria-tag set           %8.3f s   (%.2fx the floor)\n", ours, ours / floor);
    double fastest = -1;
    for (const char* peer : {"mid3v2", "eyeD3"}) {
        if (times[peer].empty()) {
            std::printf("  %-25s not installed (scripts/install-bench-peer.sh)\n", peer);
            continue;
        }
        const double t = Median(times[peer]);
        std::printf("  %-25s %8.3f s\n", peer, t);
        if (t > 0 && (fastest < 0 || t < fastest))
            fastest = t;
    }
    if (fastest > 0)
        std::printf("tunaria-tag / fastest peer: %.2fx (goal <= 0.5x)\n", ours / fastest);
    return 0;
}
