// The music library's costs, each beside its baseline in the same run (warm page cache):
//   1. the first scan of a made-up library of tagged files (database writes included) against reading
//      the same files' track information alone, one after the other as bench_trackinfo reads them;
//   2. a rescan with nothing changed against a bare walk that stats every file;
//   3. a rescan after 1 % of the files changed against that walk plus reading those files;
//   4. search at a million tracks, each keystroke of typed queries (the first letter, then each letter
//      more), against a scan of the folded texts as the playlist's find does it; and the database's
//      bytes per track.
// Goals: 1.3x, 2x, 1.2x; 20 ms and 0.1x a keystroke (median); 400 bytes a track.
// TUNARIA_BENCH_LIBRARY_FILES (100000) and TUNARIA_BENCH_LIBRARY_TRACKS (1000000) set the sizes.
#include "library/LibraryScan.h"
#include "library/LibraryStore.h"
#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistFinder.h"
#include "tests/support/Mp3Fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the body once and returns the elapsed time on a monotonic clock, so a change of the system
// time can't distort it. The body returns nothing; callers get results out through variables
// captured by reference.
double Seconds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Unset, non-numeric, zero and negative values all give the fallback, so the sizes passed on are
// at least 1. Parsing stops at the first non-digit: "50k" means 50.
int Setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// The bare walk: every folder read and every file stat'ed.
size_t BareWalk(const std::string& folder) {
    size_t files = 0;
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        // Copied, not referenced: the pop destroys the element, and later pushes may move the
        // vector's storage.
        const std::string at = pending.back();
        pending.pop_back();
        DIR* dir = opendir(at.c_str());
        if (dir == nullptr)
            continue;
        while (const dirent* entry = readdir(dir)) {
            // Drops "." and "..", without which the walk would queue the same folder endlessly.
            // Hidden files and folders go uncounted too.
            if (entry->d_name[0] == '.')
                continue;
            const std::string path = at + "/" + entry->d_name;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0)
                continue;
            // Subfolders are only queued, so one directory handle is open at a time however deep
            // the tree is. Anything that isn't a folder counts as a file, whatever its extension.
            if (S_ISDIR(st.st_mode))
                pending.push_back(path);
            else
                ++files;
        }
        closedir(dir);
    }
    return files;
}

// Reads strictly in the order given and discards the results; info and tags start fresh for each
// file, so nothing carries over from the one before.
void ReadAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        TTrackInfo info{};
        TrackTags tags;
        ReadShownTrackInfo(info, path.c_str(), &tags);
    }
}

// Below 1 means our side was faster. The goal is only printed beside the ratio; missing it doesn't
// stop the run.
void Ratio(const char* what, double ours, double baseline, double goal) {
    std::printf("%-44s %8.3f s  baseline %8.3f s  ratio %5.2f (goal %.1f)\n", what, ours, baseline,
                ours / baseline, goal);
}

// The steps build on each other: one store lives through all three scans, so the first meets an
// empty database and the later two meet the rows left by the one before.
void Scans(int count) {
    ScratchFolder folder{"tunaria-bench-library"};
    std::printf("== %d files (each of 4 frames, three in four with an ID3v1 tag), 100 folders\n", count);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string dir = folder.File("music/" + std::to_string(i % 100));
        // The first 100 files touch each folder once: file 7 creates music/7, and file 107 finds
        // it there.
        if (i < 100)
            std::filesystem::create_directories(dir);
        paths.push_back(WriteFile(dir + "/" + LibraryTrackName(i), LibraryTrack(i, 4)));
    }
    // Settled stamps, so a rescan trusts them.
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& path : paths)
        std::filesystem::last_write_time(path, hourAgo);
    // Without this untimed pass, whichever measurement came first would pay for loading the files
    // and make the other look cheaper.
    ReadAll(paths); // warm
    BareWalk(folder.Path());

    const double read = Seconds([&] { ReadAll(paths); });
    // Opened outside the timed body, so creating the database isn't charged to the scan. It lies
    // beside music, not in it, so neither the scans nor the timed walks meet it.
    LibraryStore store(folder.File("library.db"));
    LibraryScanResult result;
    const double scan = Seconds([&] { result = ScanLibrary(store, {folder.File("music")}); });
    Ratio("first scan vs reading the files alone", scan, read, 1.3);
    std::printf("   %lld stored, %lld skipped\n", (long long)result.Counts.Stored,
                (long long)result.Counts.Skipped);

    const double walk = Seconds([&] { BareWalk(folder.File("music")); });
    const double rescan = Seconds([&] { result = ScanLibrary(store, {folder.File("music")}); });
    Ratio("rescan, nothing changed vs a bare stat walk", rescan, walk, 2.0);

    std::vector<std::string> changed;
    // Half an hour ago differs from the hour-old stamps, which marks these files as changed, yet
    // still lies well in the past. Only the time changes, not the contents.
    const auto now = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(30);
    // 100,000 files give 1,000 changed ones. Each index is a multiple of 100, so they all lie in
    // music/0.
    for (size_t i = 0; i < paths.size(); i += 100) {
        std::filesystem::last_write_time(paths[i], now);
        changed.push_back(paths[i]);
    }
    const double walkAndRead = Seconds([&] {
        BareWalk(folder.File("music"));
        ReadAll(changed);
    });
    const double rescanChanged = Seconds([&] { result = ScanLibrary(store, {folder.File("music")}); });
    Ratio("rescan, 1 % changed vs walk + reading those", rescanChanged, walkAndRead, 1.2);
    std::printf("   %lld changed\n", (long long)result.Counts.Changed);
    const LibraryStatus status = store.Status();
    std::printf("   database: %lld bytes, %.0f bytes a track\n", (long long)status.DatabaseBytes,
                double(status.DatabaseBytes) / double(status.Tracks));
}

// Words of a made-up language: syllables drawn from a fixed seed, some with accents.
struct Words {
    // All random choices of the search data come from this one generator, so adding, removing or
    // reordering a draw changes everything generated after it.
    std::mt19937 random{2026};
    std::string Word() {
        static const char* const syllables[] = {"ka",  "lo",        "mi",        "ra",  "su",  "te",  "no",
                                                "vi",  "dre",       "bal",       "cor", "fen", "gu",  "ha",
                                                "jo",  "\xC3\xA9l", "\xC3\xB6n", "pa",  "qui", "sta", "tor",
                                                "wen", "xa",        "yu",        "zi",  "ber", "lin"};
        std::string word;
        // Two to four syllables.
        const int n = 2 + int(random() % 3);
        for (int i = 0; i < n; ++i)
            word += syllables[random() % std::size(syllables)];
        // The cast keeps bytes above 0x7F from reaching toupper as negative values, which is
        // undefined.
        word[0] = char(std::toupper(uint8_t(word[0])));
        return word;
    }
    std::string Words_(int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += (i ? " " : "") + Word();
        return text;
    }
};

void Search(int count) {
    ScratchFolder folder{"tunaria-bench-library"};
    std::printf("== search at %d tracks\n", count);
    Words words;
    std::vector<std::string> artists, albums;
    for (int i = 0; i < 20000; ++i)
        artists.push_back(words.Words_(1 + int(words.random() % 2)));
    for (int i = 0; i < 80000; ++i)
        albums.push_back(words.Words_(1 + int(words.random() % 3)));
    std::vector<StoredTrack> sample;
    std::string folded; // every track's folded texts, as the playlist's find keeps them
    std::vector<size_t> starts;
    LibraryStore store(folder.File("library.db"));
    store.SetCacheBytes(64 << 20); // as a scan writes
    // The fill time also covers making up the texts and building the folded copy, not just the
    // store's writes.
    const double fill = Seconds([&] {
        store.Begin();
        for (int i = 0; i < count; ++i) {
            StoredTrack t;
            const size_t album = words.random() % albums.size();
            // Ties each album to one artist: albums 5, 20005, 40005 and 60005 all belong to artist
            // 5.
            t.Artist = artists[album % artists.size()];
            t.Album = albums[album];
            t.Title = words.Words_(1 + int(words.random() % 4));
            t.Year = std::to_string(1950 + words.random() % 75);
            t.Track = std::to_string(1 + i % 14);
            t.Genre = i % 3 == 0 ? "Rock" : i % 3 == 1 ? "Jazz" : "Electronic";
            t.Path = "/home/user/Music/" + t.Artist + "/" + t.Album + "/" + t.Track + " " + t.Title + ".mp3";
            t.Stamp = {4'000'000 + i, 1'700'000'000'000'000'000 + i, uint64_t(i)};
            t.Bitrate = 192;
            t.Seconds = 200;
            store.Put(t);
            // Taken before the append, so it is the offset where this track's text begins.
            starts.push_back(folded.size());
            folded += FoldedText(t.Title + "\n" + t.Artist + "\n" + t.Album + "\n" + t.Year + "\n" + t.Genre +
                                 "\n" + t.Path.substr(t.Path.rfind('/') + 1));
            folded += '\0';
            if (i % 997 == 0)
                sample.push_back(t);
            // Commits after tracks 99,999, 199,999 and so on, and opens the next transaction at
            // once, so the commit after the loop always has one to close, even if empty.
            if (i % 100000 == 99999) {
                store.Commit();
                store.Begin();
            }
        }
        store.Commit();
    });
    // An end mark: row r spans starts[r] to starts[r + 1], and the last row needs one too.
    starts.push_back(folded.size());
    const LibraryStatus status = store.Status();
    std::printf("   filled in %.1f s; database %lld bytes, %.0f bytes a track (goal 400)\n", fill,
                (long long)status.DatabaseBytes, double(status.DatabaseBytes) / double(count));

    // Queries as typed: an artist's first word and a word of a title.
    std::vector<std::string> typed;
    for (int q = 0; q < 5; ++q) {
        // Takes samples 0, 37, 74, 111 and 148, which are tracks 0, 36,889, 73,778 and so on; the
        // modulo wraps for small runs. Track 0 is always sampled, so the list is never empty.
        const StoredTrack& t = sample[size_t(q * 37) % sample.size()];
        const std::string query =
            t.Artist.substr(0, t.Artist.find(' ')) + " " + t.Title.substr(0, t.Title.find(' '));
        // "Kalo Mi" gives K, Ka, Kal, Kalo, Kalo M and Kalo Mi; the prefix ending in the space is
        // left out.
        for (size_t n = 1; n <= query.size(); ++n)
            if (query[n - 1] != ' ' && (uint8_t(query[n - 1]) & 0xC0) != 0x80)
                typed.push_back(query.substr(0, n));
    }
    std::vector<double> ours, linear;
    size_t matched = 0;
    for (const std::string& query : typed) {
        std::vector<int64_t> ids;
        ours.push_back(Seconds([&] { ids = store.Search(query); }) * 1000);
        // Split before the clock starts, so the linear scan isn't charged for it, while Search is
        // timed from the raw query.
        const std::vector<std::string> want = LibraryQueryWords(query);
        size_t found = 0;
        linear.push_back(Seconds([&] {
                             for (size_t row = 0; row + 1 < starts.size(); ++row) {
                                 const std::string_view text(folded.data() + starts[row],
                                                             starts[row + 1] - starts[row]);
                                 // A row matches when every word occurs somewhere in it, in any
                                 // order or field; the first missing word ends the check.
                                 bool all = true;
                                 for (const std::string& word : want)
                                     if (text.find(word) == std::string_view::npos) {
                                         all = false;
                                         break;
                                     }
                                 found += all;
                             }
                         }) *
                         1000);
        matched += ids.size();
        // Prints only when the scan finds fewer than the index. A surplus passes silently, since
        // the scan also accepts a word in the middle of another.
        if (found < ids.size())
            std::printf("   (\"%s\": %zu found by the index, %zu by the scan)\n", query.c_str(), ids.size(),
                        found);
    }
    // Takes a copy, so sorting leaves the caller's order alone. With an even count it picks the
    // upper middle value: the third of four. The vector must not be empty.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The ratio divides the two medians; it isn't the median of the ratios for each keystroke.
    std::printf(
        "   %zu keystrokes; median %.2f ms a keystroke (goal 20), linear scan %.2f ms, ratio %.3f (goal "
        "0.1); worst %.1f ms\n",
        typed.size(), median(ours), median(linear), median(ours) / median(linear),
        *std::max_element(ours.begin(), ours.end()));
    (void)matched;
}

} // namespace

// The two parts share no data, each with its own folder and store. The exit code is 0 even when a
// goal is missed, so the printed figures have to be read.
int main() {
    Scans(Setting("TUNARIA_BENCH_LIBRARY_FILES", 100'000));
    Search(Setting("TUNARIA_BENCH_LIBRARY_TRACKS", 1'000'000));
    return 0;
}
