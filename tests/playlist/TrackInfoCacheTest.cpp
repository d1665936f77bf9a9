// The track information cache: an entry gives what a fresh read gives, byte for byte, and only while
// the file is as it was; a damaged cache file is ignored, a failed write is quiet, the file keeps the
// newest entries; the loader reads through it and saves it once a load's reads are done. Also run
// under ThreadSanitizer (build-tsan).
#include "PlaylistTestSupport.h"

#include "mp3info/TextEncoding.h"
#include "playlist/TrackInfoCache.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/ScratchEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

// 128,000 bits are 16,000 bytes, so audio sized as a multiple of this lasts that many seconds.
// With no tag in front, the multiple is also the offset at which a trailing ID3v1 tag starts.
constexpr int64_t BytesPerSecond = 16'000; // 128 kbit/s

// A reader that notes each file it really reads.
class CountingReader {
public:
    // The returned function keeps a pointer to this object, so the counter must outlive any cache
    // it is given to; the tests declare it before the cache.
    TrackReader Reader() {
        return [this](TTrackInfo& info, const std::string& path) {
            {
                // The lock covers the count alone. The read below runs outside it, so reads on
                // several threads still overlap.
                std::lock_guard lock(mutex_);
                ++reads_[path];
            }
            return ReadShownTrackInfo(info, path.c_str());
        };
    }
    int Reads(const std::string& path) {
        std::lock_guard lock(mutex_);
        // Asking for a path that was not read inserts it with a count of 0, which leaves Total
        // unchanged.
        return reads_[path];
    }
    int Total() {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, n] : reads_)
            total += n;
        return total;
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> reads_;
};

// A record whose every byte says "not written", so a stray or missing write shows.
TTrackInfo Prefilled() {
    TTrackInfo info;
    // Setting raw bytes rather than fields also covers any padding, which the memcmp in Outcome
    // compares too.
    std::memset(&info, 0x5A, sizeof info);
    return info;
}

// What one read left behind: the whole record and the result code, so that a fresh and a cached
// read can be compared as one value.
struct Outcome {
    TTrackInfo Info;
    int Result;
    // Comparing raw bytes also catches differences that the fields' text would hide, such as bytes
    // after a string's end or fields the read left alone. Both sides must therefore start from the
    // same record.
    bool operator==(const Outcome& other) const {
        return Result == other.Result && std::memcmp(&Info, &other.Info, sizeof Info) == 0;
    }
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "result " << o.Result << ", " << FieldText(o.Info.SongName) << " / " << FieldText(o.Info.Artist)
         << ", " << o.Info.Seconds << " s, " << o.Info.FileSize << " B";
}

// The expected value: it goes round the cache and the counting reader, so calling it never changes
// a test's read counts. The record is taken by value, so the caller's starting record stays as it
// was for the cached read.
Outcome Fresh(const std::string& path, TTrackInfo start) {
    const int result = ReadShownTrackInfo(start, path.c_str());
    return {start, result};
}

// The counterpart of Fresh through the cache; whether it was a hit shows only in the counter, not
// in the outcome.
Outcome Cached(TrackInfoCache& cache, const std::string& path, TTrackInfo start) {
    const int result = cache.Read(start, path);
    return {start, result};
}

// With a settle time of zero a file can be remembered straight after it was written; with the
// default one the tests would see a new read each time. The options hold the counter's reader, so
// the counter must outlive the cache.
TrackInfoCache::Options Settled(CountingReader& counter, size_t capacity = TrackInfoCache::DefaultCapacity) {
    TrackInfoCache::Options options;
    options.SettleNs = 0; // fixtures are written just before they are read
    options.Capacity = capacity;
    options.Reader = counter.Reader();
    return options;
}

// The change time, unlike the modification time, cannot be set by a program: writing, renaming or
// setting times moves it on. It still tells a file apart whose size and modification time were put
// back.
int64_t ChangedNs(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

// Waits until the file system's clock has moved past `path`'s change time, so the next change of it
// gives a new one: a write within the same tick keeps the stamp, which is the cache's to guard against
// only for files that have not settled.
void WaitForClockPast(const ScratchFolder& folder, const std::string& path) {
    const int64_t changed = ChangedNs(path);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The probe lies in the same folder, so its stamps come from the same file system clock as
    // those of the file under test.
    const std::string probe = folder.Write("clock probe", "x");
    // An equal stamp is still the same tick, so the loop goes on until the probe's is strictly
    // later.
    while (ChangedNs(probe) <= changed) {
        // A failed ASSERT here leaves this helper, not the test that called it; the test runs on
        // with the failure recorded.
        ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the file system's clock stands still";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        folder.Write("clock probe", "x");
    }
}

// Sets the modification time and leaves the access time alone. The value is split into seconds and
// a rest: 1,500,000,000 becomes 1 s and 500,000,000 ns. The call itself moves the change time.
void SetModifiedNs(const std::string& path, int64_t ns) {
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

int64_t ModifiedNs(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Bytes at `at` replaced, the file otherwise as it was: its size and, put back, its modification time.
void OverwriteInPlace(const std::string& path, off_t at, std::string_view bytes) {
    // Must be taken before the write, which sets a new modification time.
    const int64_t modified = ModifiedNs(path);
    // Opened without truncating, so the bytes outside the range, the size and the inode stay as
    // they are.
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
    close(fd);
    // After the write, since writing would undo it. The change time cannot be put back and is what
    // remains to give the edit away.
    SetModifiedNs(path, modified);
}

// Three seconds of audio, 48,000 bytes, with an ID3v1 tag behind it. Nothing comes before the
// audio, so the tag starts at offset 48,000, which the in-place edits rely on.
std::string TaggedBytes(const std::string& song, const std::string& artist) {
    const Bytes bytes =
        Mp3Bytes({}, size_t(3 * BytesPerSecond), Id3v1Bytes(Id3v1{song, artist, "Album", "2001"}));
    return std::string(bytes.begin(), bytes.end());
}

// Two seconds of audio behind an ID3v2.4 tag that holds just a title in UTF-8, with no ID3v1 tag
// at the end to fall back on.
std::string Id3v2OnlyBytes(const std::string& title) {
    const Bytes bytes = Mp3Bytes(Id3v2Bytes(Id3v2Tag{4, {{"TIT2", TextBody(Id3v2Encoding::Utf8, title)}}}),
                                 size_t(2 * BytesPerSecond));
    return std::string(bytes.begin(), bytes.end());
}

// Two starting records, a default one and one filled with 0x5A, show whether a hit leaves alone
// exactly the bytes that a fresh read leaves alone. A second cache on the saved file then repeats
// this without reading a track.
TEST(TrackInfoCache, AHitGivesWhatAFreshReadGivesByteForByte) {
    ScratchFolder folder;
    const std::vector<std::string> files = {
        folder.Write("tagged.mp3", TaggedBytes("Song", "Band")),
        folder.Write("full fields.mp3", TaggedBytes(std::string(30, 's'), std::string(30, 'a'))),
        WriteSizedMp3(folder.File("untagged.mp3"), 61 * BytesPerSecond),
        folder.Write("id3v2 only.mp3", Id3v2OnlyBytes("From v2")),
        WriteSizedMp3(folder.File("tag, no frame.mp3"), 4000, Id3v1{"Silent", "", "", "", "", 255}, false),
        folder.Write("garbage.mp3", std::string(3000, 'x')),
        folder.Write("empty.mp3", ""),
    };
    // The folders in this path do not exist yet, so the save has to create them.
    const std::string cacheFile = folder.File("cache/tunaria/track-info");
    CountingReader counter;
    TrackInfoCache cache(cacheFile, Settled(counter));
    for (const TTrackInfo& start : {TTrackInfo{}, Prefilled()}) {
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            const Outcome fresh = Fresh(file, start);
            EXPECT_EQ(Cached(cache, file, start), fresh); // the first time read
            EXPECT_EQ(Cached(cache, file, start), fresh); // then remembered
            // Still 1 in the second round: the entry made while filling a default record must also
            // serve a prefilled one.
            EXPECT_EQ(counter.Reads(file), 1);
        }
    }
    ASSERT_TRUE(cache.Save());

    CountingReader later;
    TrackInfoCache next(cacheFile, Settled(later));
    for (const TTrackInfo& start : {TTrackInfo{}, Prefilled()})
        for (const std::string& file : files)
            EXPECT_EQ(Cached(next, file, start), Fresh(file, start)) << file;
    // The expected values come from Fresh, which does not count, so one read through the cache
    // would show here.
    EXPECT_EQ(later.Total(), 0) << "the next run reads no file again";
    EXPECT_EQ(next.Size(), files.size());
}

// Two reads of the same unreadable entry must both reach the reader, and a file that later appears
// under a missing name must not get the old failure.
TEST(TrackInfoCache, WhatCannotBeReadIsNeverRemembered) {
    ScratchFolder folder;
    const std::vector<std::string> entries = {folder.File("missing.mp3"), folder.Path(),
                                              folder.Write("locked.mp3", TaggedBytes("Locked", "x"))};
    ::chmod(entries[2].c_str(), 0); // root reads it anyway, and then it is a file like any other
    CountingReader counter;
    // An empty file name gives a cache that lives in memory only.
    TrackInfoCache cache("", Settled(counter));
    for (const std::string& entry : entries) {
        const Outcome fresh = Fresh(entry, Prefilled());
        EXPECT_EQ(Cached(cache, entry, Prefilled()), fresh) << entry;
        EXPECT_EQ(Cached(cache, entry, Prefilled()), fresh) << entry;
        // Run as root, the locked file opens and is remembered after one read, so the count of 2
        // is expected just where opening really failed.
        if (fresh.Result == tiCannotOpen) {
            EXPECT_EQ(counter.Reads(entry), 2) << entry;
        }
    }
    // A file that appears where none was is read, not taken for the missing one.
    folder.Write("missing.mp3", TaggedBytes("Now here", "x"));
    EXPECT_EQ(Cached(cache, entries[0], {}), Fresh(entries[0], {}));
}

// A change made to a remembered file; each must lead to a new read.
struct Change {
    const char* Name;
    // Gets the folder as well as the file, for changes that need a second file beside it. It runs
    // after WaitForClockPast, so what it writes gets a new change time.
    std::function<void(const ScratchFolder&, const std::string&)> Make;
};

const Change Changes[] = {
    {"grown",
     [](const ScratchFolder&, const std::string& path) {
         // The size grows by 500 bytes, and the tag is no longer at the very end of the file,
         // where ID3v1 is looked for, so the information changes as well.
         WriteFile(path, TaggedBytes("Song", "Band") + std::string(500, '\0'));
     }},
    {"touched", [](const ScratchFolder&,
                   const std::string& path) { SetModifiedNs(path, ModifiedNs(path) + 1'000'000'000); }},
    {"tag rewritten in place, same size and time",
     [](const ScratchFolder&, const std::string& path) {
         // Offset 48,003 is just past the tag's three letters "TAG", where the title begins.
         // "Edit" is as long as "Song", so it replaces the title fully.
         OverwriteInPlace(path, off_t(3 * BytesPerSecond + 3), "Edit");
     }},
    {"replaced by a rename, same size and time",
     [](const ScratchFolder& folder, const std::string& path) {
         const int64_t modified = ModifiedNs(path);
         // Song and artist are as long as the first ones, so the size is equal. With the
         // modification time copied below, the inode and the change time are what differ.
         const std::string other = folder.Write("other.mp3", TaggedBytes("Gnos", "Dnab"));
         SetModifiedNs(other, modified);
         ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
     }},
    {"made unreadable", [](const ScratchFolder&, const std::string& path) { ::chmod(path.c_str(), 0); }},
    {"removed", [](const ScratchFolder&, const std::string& path) { ::unlink(path.c_str()); }},
};

// Each change is tried on an entry still in memory and on one that came back from the cache file,
// since both must be checked against the file as it is now.
TEST(TrackInfoCache, AChangedFileIsReadAgain) {
    for (const bool acrossRuns : {false, true}) {
        for (const Change& change : Changes) {
            SCOPED_TRACE(std::string(change.Name) + (acrossRuns ? ", in the next run" : ""));
            ScratchFolder folder;
            const std::string file = folder.Write("song.mp3", TaggedBytes("Song", "Band"));
            const std::string cacheFile = folder.File("track-info");
            CountingReader counter;
            auto cache = std::make_unique<TrackInfoCache>(cacheFile, Settled(counter));
            ASSERT_EQ(Cached(*cache, file, {}), Fresh(file, {}));
            if (acrossRuns) {
                ASSERT_TRUE(cache->Save());
                // The same counter goes to the second cache, so the counts below run on from the
                // first read.
                cache = std::make_unique<TrackInfoCache>(cacheFile, Settled(counter));
            }
            // Without this wait the change could fall in the same clock tick as the first write
            // and leave the same stamp, and the test would fail now and then.
            WaitForClockPast(folder, file);
            change.Make(folder, file);
            const Outcome fresh = Fresh(file, Prefilled());
            EXPECT_EQ(Cached(*cache, file, Prefilled()), fresh);
            // One read before the change and one after it; the reads by Fresh do not count.
            EXPECT_EQ(counter.Reads(file), 2);
            // A file that cannot be opened is not remembered, so the "made unreadable" and
            // "removed" cases have no repeat to check, except when root can still open the file.
            if (fresh.Result != tiCannotOpen) {
                EXPECT_EQ(Cached(*cache, file, Prefilled()), fresh) << "the new read is remembered";
                EXPECT_EQ(counter.Reads(file), 2);
            }
        }
    }
}

TEST(TrackInfoCache, AnotherTagCodepageReadsAgain) {
    ScratchFolder folder;
    // Cyrillic letters in UTF-8, which the two codepages must turn into different record bytes;
    // the ASSERT_NE below makes sure they do.
    const std::string file = folder.Write("v2.mp3", Id3v2OnlyBytes("\xD0\x96\xD1\x83\xD0\xBA"));
    CountingReader counter;
    TrackInfoCache cache("", Settled(counter));
    const Outcome western = Fresh(file, {});
    EXPECT_EQ(Cached(cache, file, {}), western);
    SetTagCodepage(TagCodepage::Cyrillic);
    const Outcome cyrillic = Fresh(file, {});
    const Outcome cached = Cached(cache, file, {});
    // The codepage is a setting shared by the whole program. It is put back before the ASSERT,
    // which could leave the test early and pass Cyrillic on to later tests.
    SetTagCodepage(TagCodepage::Western);
    ASSERT_NE(western, cyrillic) << "the fixture must read differently in the two codepages";
    EXPECT_EQ(cached, cyrillic);
    // Having read the file as Cyrillic must not leave that text behind for a Western read.
    EXPECT_EQ(Cached(cache, file, {}), western);
}

TEST(TrackInfoCache, AFileThatHasNotSettledIsReadEachTime) {
    // Written within the file system's clock tick, two versions of a file can share a stamp.
    ScratchFolder folder;
    const std::string file = folder.Write("new.mp3", TaggedBytes("First", "Band"));
    CountingReader counter;
    // SettleNs keeps its default here, unlike in Settled, so a file written a moment ago is too
    // new to be remembered.
    TrackInfoCache::Options options;
    options.Reader = counter.Reader();
    TrackInfoCache cache("", options);
    EXPECT_EQ(Cached(cache, file, {}), Fresh(file, {}));
    // Five letters over the five of "First", with size and modification time unchanged: an entry
    // kept from the first read could pass for current if the stamps fell in one tick.
    OverwriteInPlace(file, off_t(3 * BytesPerSecond + 3), "Secnd");
    EXPECT_EQ(Cached(cache, file, {}), Fresh(file, {}));
    EXPECT_EQ(counter.Reads(file), 2);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(TrackInfoCache, ADamagedOrForeignCacheFileIsIgnored) {
    ScratchFolder folder;
    const std::string file = folder.Write("song.mp3", TaggedBytes("Song", "Band"));
    CountingReader first;
    TrackInfoCache source("", Settled(first));
    Cached(source, file, {});
    Cached(source, folder.Write("two.mp3", TaggedBytes("Two", "Band")), {});
    const std::string good = source.Bytes();
    // Makes sure the offsets used below exist: the cut at 32 bytes must drop something, and the
    // byte ten from the end must lie past those first 32.
    ASSERT_GT(good.size(), 40u);
    // Returns a copy with a single bit turned over, the smallest damage there can be; the good
    // bytes stay whole for the next case.
    const auto flipped = [&good](size_t at) {
        std::string bytes = good;
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 32)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"one byte more", good + "x"},
        {"a payload byte changed", flipped(good.size() - 10)},
        {"another count", flipped(12)},
        {"another version", flipped(8)},
        {"foreign", flipped(0)},
        {"text", "TUNTRACK but not really\n"},
        {"zeros", std::string(4096, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string cacheFile = folder.Write("track-info", c.Bytes);
        CountingReader counter;
        TrackInfoCache cache(cacheFile, Settled(counter));
        EXPECT_EQ(Cached(cache, file, Prefilled()), Fresh(file, Prefilled()));
        EXPECT_EQ(counter.Reads(file), 1);
        // The constructor above passes over bad contents silently, so the refusal is checked here
        // through LoadBytes, which reports it.
        TrackInfoCache direct("", Settled(counter));
        EXPECT_FALSE(direct.LoadBytes(c.Bytes));
        // Refused contents must leave no entries at all, even where the first of the two was still
        // whole, as when one byte is missing at the end.
        EXPECT_EQ(direct.Size(), 0u);
    }
    // A folder in the cache file's place.
    CountingReader counter;
    // A path that is a folder can be neither read as a cache file nor replaced by one: reads go on
    // as usual and the save reports failure.
    TrackInfoCache cache(folder.Path(), Settled(counter));
    EXPECT_EQ(Cached(cache, file, {}), Fresh(file, {}));
    EXPECT_FALSE(cache.Save());
}

TEST(TrackInfoCache, AFailedWriteIsQuietAndTriedAgain) {
    ScratchFolder folder;
    const std::string file = folder.Write("song.mp3", TaggedBytes("Song", "Band"));
    // A plain file where the path needs a folder makes the save fail for root too, which taking
    // away permissions would not.
    const std::string blocker = folder.Write("not a folder", "x");
    CountingReader counter;
    TrackInfoCache cache(blocker + "/tunaria/track-info", Settled(counter));
    Cached(cache, file, {});
    EXPECT_FALSE(cache.Save());
    EXPECT_EQ(Cached(cache, file, {}), Fresh(file, {}));
    EXPECT_EQ(counter.Reads(file), 1) << "entries stay after a failed write";
    ::unlink(blocker.c_str());
    // Nothing was read since the failed save, so this also shows that the failure left the entries
    // marked as still to be written.
    EXPECT_TRUE(cache.Save());
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker + "/tunaria/track-info"));
    // The new folder is open to its owner alone, mode 0700.
    EXPECT_EQ(std::filesystem::status(blocker + "/tunaria").permissions(), std::filesystem::perms::owner_all);
}

// a.mp3, b.mp3 and c.mp3, each tagged with its name.
std::vector<std::string> ThreeSongs(const ScratchFolder& folder) {
    std::vector<std::string> files;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        files.push_back(folder.Write(name, TaggedBytes(name, "Band")));
    return files;
}

// Gives 0 for a file that does not exist. The tests compare it before and after a save: the same
// number means that no new file took the old one's place.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// With room for two, saving after a, b and c leaves b and c. The next run reads a anew and finds
// b, so c, the one not seen, goes; the third run then finds a and b and reads c.
TEST(TrackInfoCache, TheFileKeepsTheNewestEntriesAndIsWrittenOnlyWhenChanged) {
    ScratchFolder folder;
    const std::vector<std::string> files = ThreeSongs(folder);
    const std::string cacheFile = folder.File("track-info");
    CountingReader counter;
    TrackInfoCache cache(cacheFile, Settled(counter, 2));
    for (const std::string& file : files) { // one load each
        Cached(cache, file, {});
        ASSERT_TRUE(cache.Save());
    }
    // A hit changes which entry is newest but adds no information, and the save below must not
    // write the file for that alone.
    Cached(cache, files[1], {}); // seen again: now the newest
    const ino_t written = InodeOf(cacheFile);
    ASSERT_TRUE(cache.Save());
    EXPECT_EQ(InodeOf(cacheFile), written) << "a load of remembered files writes nothing";
    EXPECT_EQ(cache.Size(), 2u);

    CountingReader later;
    TrackInfoCache next(cacheFile, Settled(later, 2));
    // Asked for in this order, a is read and takes a place while b is a hit; both count as seen in
    // this run, which decides what the save drops.
    for (const std::string& file : {files[0], files[1]})
        EXPECT_EQ(Cached(next, file, {}), Fresh(file, {}));
    EXPECT_EQ(later.Reads(files[0]), 1) << "the oldest went first";
    EXPECT_EQ(later.Reads(files[1]), 0);
    ASSERT_TRUE(next.Save()); // c, not seen in this run, makes way for a

    TrackInfoCache third(cacheFile, Settled(later, 2));
    for (const std::string& file : files)
        EXPECT_EQ(Cached(third, file, {}), Fresh(file, {}));
    // The counter is shared with the run before, so this 1 is that run's read and the third run
    // found a in the file.
    EXPECT_EQ(later.Reads(files[0]), 1);
    EXPECT_EQ(later.Reads(files[1]), 0);
    EXPECT_EQ(later.Reads(files[2]), 1);
}

TEST(TrackInfoCache, TheDefaultFileIsInTheUsersCacheFolder) {
    const struct {
        // No value means the variable is unset, which is a different case from set but empty.
        std::optional<std::string> CacheHome, Home;
        std::string File;
    } cases[] = {
        {"/x/cache", "/home/u", "/x/cache/tunaria/track-info"},
        {std::nullopt, "/home/u", "/home/u/.cache/tunaria/track-info"},
        {"relative", "/home/u", "/home/u/.cache/tunaria/track-info"},
        {"", "/home/u", "/home/u/.cache/tunaria/track-info"},
        {std::nullopt, std::nullopt, ""},
    };
    // A cache home counts only if it is an absolute path; unset, empty or relative, it gives way
    // to .cache under the home folder. With no home either, the name is empty and the cache stays
    // in memory.
    for (const auto& c : cases) {
        Environment environment;
        environment.Set("XDG_CACHE_HOME", c.CacheHome);
        environment.Set("HOME", c.Home);
        EXPECT_EQ(TrackInfoCache::DefaultFile(), c.File) << c.CacheHome.value_or("(unset)");
    }
}

TEST(TrackInfoCache, TheLoaderReadsThroughItAndSavesOnceTheReadsAreDone) {
    ScratchFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "track " + std::to_string(i) + ".mp3";
        // Every third file is untagged and lasts 10 + i seconds, so track 3 lasts 13 s. Rows put
        // in the wrong place then show in the times as well as in the titles.
        files.push_back(i % 3 == 0 ? WriteSizedMp3(folder.File(name), (10 + i) * BytesPerSecond)
                                   : folder.Write(name, TaggedBytes("Song " + std::to_string(i), "Band")));
    }
    files.push_back(folder.File("missing.mp3"));
    files.push_back(files[5]); // a file twice
    // The rows and the total expected below come from a plain load without cache or worker
    // threads.
    PlaylistModel serial;
    LoadPlaylistRows(serial, files);

    const std::string cacheFile = folder.File("cache/tunaria/track-info");
    CountingReader counter;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        // A new cache for each run, on the same file: what the second run knows can only have come
        // from disk.
        auto cache = std::make_shared<TrackInfoCache>(cacheFile, Settled(counter));
        const std::unique_ptr<TrackInfoLoader> loader = CachedTrackInfoLoader(cache, 8);
        const ino_t before = InodeOf(cacheFile);
        for (int load = 0; load < 2; ++load) {
            const int readsBefore = counter.Total();
            PlaylistModel model;
            LoadRows(model, BeginPlaylistRows(model, files), *loader);
            EXPECT_EQ(model.Rows(), serial.Rows());
            EXPECT_EQ(model.PlaylistSeconds(), serial.PlaylistSeconds());
            // The save comes after a load's last read, so the test waits for the loader to be idle
            // before it looks at the counts or at the cache file.
            ASSERT_TRUE(loader->WaitIdle(std::chrono::seconds(30)));
            if (run > 0 || load > 0) {
                // The missing file cannot be remembered, so it costs one read in each load, while
                // the other 301 entries are answered from the cache.
                EXPECT_EQ(counter.Total() - readsBefore, 1) << "only the missing file is read again";
            }
        }
        if (run == 0) {
            EXPECT_NE(InodeOf(cacheFile), before) << "the first load's reads are saved";
        } else {
            EXPECT_EQ(InodeOf(cacheFile), before) << "nothing new, nothing written";
        }
    }
}

// Between loads the program holds no entries once they are on disk; entries the file could not take
// stay, and a cache kept in memory only keeps them. Let go, they come back from the file at the next read.
TEST(TrackInfoCache, ALoadLetsGoOfItsEntriesOnceTheFileHoldsThem) {
    ScratchFolder folder;
    const std::vector<std::string> files = ThreeSongs(folder);
    const std::string blocker = folder.Write("not a folder", "x");
    const struct {
        const char* Name;
        std::string File;
        // How many entries are still in memory once a load has ended: 0 if the file took them, all
        // 3 if there is no file that could.
        size_t Held;
    } cases[] = {
        {"written", folder.File("cache/track-info"), 0},
        {"cannot be written", blocker + "/track-info", 3},
        {"in memory only", "", 3},
    };
    for (const auto& c : cases) {
        CountingReader counter;
        auto cache = std::make_shared<TrackInfoCache>(c.File, Settled(counter));
        const std::unique_ptr<TrackInfoLoader> loader = CachedTrackInfoLoader(cache, 2);
        for (int load = 0; load < 2; ++load) {
            PlaylistModel model;
            LoadRows(model, BeginPlaylistRows(model, files), *loader);
            ASSERT_TRUE(loader->WaitIdle(std::chrono::seconds(30)));
            EXPECT_EQ(cache->Size(), c.Held) << c.Name;
        }
        // For the written case this holds although memory was empty between the loads: the second
        // one got its entries back from the file.
        EXPECT_EQ(counter.Total(), 3) << c.Name << ": the second load read nothing";
    }
}

// A read after the entries were let go takes the file's entries back first, so the next save keeps them.
TEST(TrackInfoCache, WhatIsReadAfterAReleaseJoinsTheFileNeverReplacesIt) {
    ScratchFolder folder;
    const std::vector<std::string> files = ThreeSongs(folder);
    const std::string cacheFile = folder.File("track-info");
    CountingReader counter;
    TrackInfoCache cache(cacheFile, Settled(counter));
    for (const std::string& file : files)
        Cached(cache, file, {});
    ASSERT_TRUE(cache.Save());
    // The result says whether there was anything to let go, hence false on the second call.
    EXPECT_TRUE(cache.Release());
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_FALSE(cache.Release()) << "nothing left to let go";

    WaitForClockPast(folder, files[0]);
    folder.Write("a.mp3", TaggedBytes("a, again", "Band"));
    EXPECT_EQ(Cached(cache, files[0], {}), Fresh(files[0], {}));
    // A single read brought all three back: b and c from the file, and a with its new information
    // in place of the old entry.
    EXPECT_EQ(cache.Size(), 3u);
    ASSERT_TRUE(cache.Save());

    CountingReader later;
    TrackInfoCache next(cacheFile, Settled(later));
    for (const std::string& file : files)
        EXPECT_EQ(Cached(next, file, {}), Fresh(file, {}));
    // Had the save written just the one entry read after the release, b and c would be read again
    // here.
    EXPECT_EQ(later.Total(), 0);
}

TEST(TrackInfoCache, ReadsOnManyThreadsAtOnceAgree) {
    ScratchFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i)
        files.push_back(folder.Write("t" + std::to_string(i) + ".mp3", TaggedBytes(std::to_string(i), "B")));
    CountingReader counter;
    TrackInfoCache cache(folder.File("track-info"), Settled(counter));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 5; ++pass) {
                for (size_t i = 0; i < files.size(); ++i) {
                    // Each thread starts seven files further on, thread 1 at file 7 and thread 5
                    // at file 35, wrapping at 40, so first reads of some files meet hits on
                    // others.
                    const std::string& file = files[(i + size_t(t) * 7) % files.size()];
                    if (!(Cached(cache, file, {}) == Fresh(file, {})))
                        ++wrong;
                }
                // One thread saves after each of its passes while the others may still be reading,
                // so saving and reading overlap too.
                if (t == 0)
                    cache.Save();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Looked at after all threads have joined, so no comparison is still to come.
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(cache.Size(), files.size());
}

} // namespace
