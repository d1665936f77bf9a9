/*
 * Brings the library store in line with the MP3 files under the given folders. ScanLibrary walks
 * the folders, compares the stamps found with the stored ones, has worker threads read the new and
 * changed files, and writes the rows itself in batches, one transaction each. Rows of vanished
 * files are removed last, and only after a run that was not cancelled. Workers hand back their
 * texts packed into one string, which TrackOfRead unpacks into a track. Errors of the store end
 * the scan and are reported in the result.
 */
#include "library/LibraryScan.h"

#include "mp3info/TrackInfo.h"
#include "playlist/TrackInfoLoader.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Wall-clock time and not a monotonic clock, because it is compared with the files' modification
// times.
int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

LibraryStamp StampOfStat(const struct stat& st) {
    return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            uint64_t(st.st_ino)};
}

std::string RealPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result, so it has to be freed here. An empty
    // string stands for failure.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string out(real);
    std::free(real);
    return out;
}

bool Cancelled(const LibraryScanOptions& options) {
    // Relaxed order is enough: the flag only says stop and announces no other data.
    return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
}

// The texts the workers hand back, each its length (4 bytes) then its bytes.
void PackText(std::string& out, const std::string& text) {
    const uint32_t size = uint32_t(text.size());
    out.append(reinterpret_cast<const char*>(&size), 4);
    out += text;
}

// Takes one text off the front of `in`. The size is checked before every read, so cut or empty
// data gives false instead of reading past the end.
bool UnpackText(std::string_view& in, std::string& text) {
    uint32_t size = 0;
    if (in.size() < 4)
        return false;
    // Copied with memcpy because the length may lie at an unaligned address.
    std::memcpy(&size, in.data(), 4);
    in.remove_prefix(4);
    if (in.size() < size)
        return false;
    text.assign(in.data(), size);
    in.remove_prefix(size);
    return true;
}

// The order must match Fields below: ReadPacked writes in that order and TrackOfRead stores by the
// same index, so a change to one list alone would put texts into the wrong members.
std::string* TextsOf(StoredTrack& track, size_t i) {
    std::string* texts[] = {&track.Title, &track.Artist, &track.Album, &track.AlbumArtist,
                            &track.Year,  &track.Track,  &track.Disc,  &track.Genre};
    return texts[i];
}

constexpr TagField Fields[] = {TagField::Title, TagField::Artist, TagField::Album, TagField::AlbumArtist,
                               TagField::Year,  TagField::Track,  TagField::Disc,  TagField::Genre};

// A worker's read: the tags' whole texts packed.
int ReadPacked(TTrackInfo& info, std::string& packed, const std::string& path) {
    TrackTags tags;
    const int result = ReadShownTrackInfo(info, path.c_str(), &tags);
    packed.clear();
    // The same condition as in TrackOfRead: a file that could not be opened or has no bit rate is
    // packed as nothing and yields no track.
    if (result != tiCannotOpen && info.Bitrate > 0)
        for (const TagField field : Fields)
            PackText(packed, tags[field]);
    return result;
}

std::optional<StoredTrack> TrackOfRead(const std::string& path, const LibraryStamp& stamp,
                                       const TTrackInfo& info, int result, std::string_view packed) {
    if (result == tiCannotOpen || info.Bitrate <= 0)
        return std::nullopt;
    StoredTrack track;
    track.Path = path;
    track.Stamp = stamp;
    // `packed` is this function's own view, and each call moves it on to the next text.
    for (size_t i = 0; i < std::size(Fields); ++i)
        if (!UnpackText(packed, *TextsOf(track, i)))
            return std::nullopt;
    track.Bitrate = info.Bitrate;
    track.Seconds = info.Seconds;
    return track;
}

struct Found {
    std::string Path;
    LibraryStamp Stamp;
    // Only the path counts, so a Found with an empty stamp can serve as the key of a binary
    // search.
    bool operator<(const Found& other) const { return Path < other.Path; }
};

// The walk over the folders: every MP3 file once, by its real path.
class Walk {
public:
    // Both are kept as references and must outlive the walk.
    Walk(const LibraryScanOptions& options, LibraryScanProgress& progress)
        : options_(options), progress_(progress) {}

    // False when the folder could not be read at all.
    bool Folder(const std::string& real) {
        struct stat st {};
        if (stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        std::vector<std::string> pending;
        // A folder already reached through an earlier one is not walked again, yet still counts as
        // readable.
        if (Enter(st))
            pending.push_back(real);
        bool readable = true;
        // An explicit stack instead of recursion, so deep trees do not use up the call stack; a
        // cancel takes effect between folders.
        while (!pending.empty() && !Cancelled(options_)) {
            const std::string folder = std::move(pending.back());
            pending.pop_back();
            DIR* dir = opendir(folder.c_str());
            if (dir == nullptr) {
                // Only a failure of the starting folder makes the result false. Subfolders that
                // cannot be opened are noted in Unreadable, so that the scan keeps their stored
                // tracks.
                readable = readable && folder != real;
                Unreadable.push_back(folder);
                ++Skipped;
                continue;
            }
            while (const dirent* entry = readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                std::string path = folder + "/" + std::string(name);
                unsigned char type = entry->d_type;
                // For these types readdir does not tell what lies behind the name, so stat
                // decides; it follows links.
                if (type == DT_LNK || type == DT_UNKNOWN) {
                    struct stat target {};
                    if (stat(path.c_str(), &target) != 0) {
                        // A broken link, or one into a folder we may not enter.
                        if (type == DT_LNK || lstat(path.c_str(), &target) != 0)
                            continue;
                    }
                    if (S_ISDIR(target.st_mode)) {
                        if (Enter(target)) {
                            // A link is replaced by its target's real path, so a file reached both
                            // ways gets the same path and the duplicate can be dropped later.
                            std::string resolved = type == DT_LNK ? RealPath(path) : path;
                            if (!resolved.empty())
                                pending.push_back(std::move(resolved));
                        }
                    } else if (S_ISREG(target.st_mode) && HasMp3Name(name)) {
                        std::string resolved = type == DT_LNK ? RealPath(path) : path;
                        if (!resolved.empty())
                            Add(std::move(resolved), target);
                    }
                } else if (type == DT_DIR) {
                    struct stat sub {};
                    if (stat(path.c_str(), &sub) == 0 && Enter(sub))
                        pending.push_back(std::move(path));
                } else if (type == DT_REG && HasMp3Name(name)) {
                    struct stat file {};
                    if (stat(path.c_str(), &file) == 0)
                        Add(std::move(path), file);
                    // else: gone since the folder was read, skipped unnoticed
                }
            }
            closedir(dir);
        }
        return readable;
    }

    std::vector<Found> Files;
    std::vector<std::string> Unreadable;
    int64_t Skipped = 0;

private:
    // True the first time a folder is reached.
    bool Enter(const struct stat& st) {
        // Device and inode together identify a folder whatever path led to it, which also ends
        // loops made by links.
        return entered_.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second;
    }

    void Add(std::string path, const struct stat& st) {
        Files.push_back({std::move(path), StampOfStat(st)});
        // Reports once per 512 files, as a call for each would slow the walk.
        if (++progress_.Found % 512 == 0 && options_.Progress)
            options_.Progress(progress_);
    }

    const LibraryScanOptions& options_;
    LibraryScanProgress& progress_;
    std::set<std::pair<uint64_t, uint64_t>> entered_;
};

// The slash after the prefix matters: "/music" holds "/music/a.mp3" but not "/music2/a.mp3".
bool Under(const std::string& path, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/')
            return true;
    return false;
}

} // namespace

bool HasMp3Name(std::string_view name) {
    if (name.size() < 4)
        return false;
    const std::string_view end = name.substr(name.size() - 4);
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'M' is 0x4D and becomes 0x6D,
    // 'm'.
    return end[0] == '.' && (end[1] | 0x20) == 'm' && (end[2] | 0x20) == 'p' && end[3] == '3';
}

std::string RealFolder(const std::string& folder) {
    return RealPath(folder);
}

// Gives nothing for a missing path or one that is not a regular file.
std::optional<LibraryStamp> LibraryStampOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampOfStat(st);
}

// Reads a single file on the calling thread, with the same packing and the same rules as the scan.
std::optional<StoredTrack> ReadLibraryTrack(const std::string& path, const LibraryStamp& stamp) {
    TTrackInfo info{};
    std::string packed;
    const int result = ReadPacked(info, packed, path);
    return TrackOfRead(path, stamp, info, result, packed);
}

// Reads run on worker threads, while every use of `store` stays on the calling thread. A
// LibraryError does not leave this function: it ends up in the result's Error, next to the counts
// of the batches already committed.
LibraryScanResult ScanLibrary(LibraryStore& store, const std::vector<std::string>& folders,
                              const LibraryScanOptions& options) {
    LibraryScanResult result;
    LibraryScanProgress progress;
    // Taken before the walk, so a file modified while the scan runs has a later time and counts as
    // unsettled below.
    const int64_t started = NowNs();
    LibraryScanCounts pending; // counts of the batch not yet committed
    try {
        // The walk.
        Walk walk(options, progress);
        std::vector<std::string> kept; // folders whose tracks stay: those that could not be read
        for (const std::string& folder : folders) {
            const std::string real = RealFolder(folder);
            // An empty real path means the folder could not be resolved, perhaps because its drive
            // is not mounted; its tracks must not be taken for deleted.
            if (real.empty() || !walk.Folder(real)) {
                result.Unreadable.push_back(folder);
                kept.push_back(real.empty() ? folder : real);
            }
        }
        kept.insert(kept.end(), walk.Unreadable.begin(), walk.Unreadable.end());
        result.Counts.Skipped += walk.Skipped;
        std::vector<Found>& files = walk.Files;
        // Sorting brings equal paths together for unique, and the binary search for vanished files
        // needs the order as well.
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end(),
                                [](const Found& a, const Found& b) { return a.Path == b.Path; }),
                    files.end());
        // The walk's count still included duplicates.
        progress.Found = int64_t(files.size());
        // After a cancelled walk the list is incomplete, and files not reached yet would look
        // deleted, so it stops before comparing anything.
        if (Cancelled(options)) {
            result.Cancelled = true;
            result.Counts.Stored = store.Status().Tracks;
            return result;
        }

        store.SetCacheBytes(64 << 20); // for the scan's writes only: a rescan touches few pages
        // What changed since the last scan, and what is gone.
        std::unordered_map<std::string, LibraryStamp> stored;
        store.ForEachStamp(
            [&](const std::string& path, const LibraryStamp& stamp) { stored.emplace(path, stamp); });
        std::vector<std::string> toRead;
        std::vector<LibraryStamp> stamps;
        for (const Found& file : files) {
            const auto at = stored.find(file.Path);
            // New files and files whose size, time or inode changed are read. A stored time of -1
            // does not match an ordinary one, which forces another read.
            if (at == stored.end() || !(at->second == file.Stamp)) {
                toRead.push_back(file.Path);
                stamps.push_back(file.Stamp);
            }
        }
        std::vector<std::string> gone;
        // A stored track is gone when the walk did not find it and it does not lie in a folder
        // that could not be read.
        for (const auto& [path, stamp] : stored)
            if (!std::binary_search(files.begin(), files.end(), Found{path, {}}) && !Under(path, kept) &&
                std::find(kept.begin(), kept.end(), path) == kept.end())
                gone.push_back(path);
        progress.Walked = true;
        progress.ToRead = int64_t(toRead.size());
        if (options.Progress)
            options.Progress(progress);

        // The reads, in parallel; the writes here, a batch per transaction.
        TrackInfoLoader loader(options.Workers > 0 ? options.Workers : TrackInfoLoader::DefaultWorkerCount(),
                               WholeTrackReader{ReadPacked});
        // The code below pairs results with paths by position, so it relies on the reads arriving
        // in the order of toRead.
        const std::shared_ptr<TrackReads> reads = loader.Read(toRead);
        size_t index = 0;
        size_t inBatch = 0;
        store.Begin();
        auto commit = [&] {
            // The counts move over only after the commit succeeded; if it throws, the result does
            // not claim rows that were rolled back.
            store.Commit();
            result.Counts.Added += pending.Added;
            result.Counts.Changed += pending.Changed;
            result.Counts.Skipped += pending.Skipped;
            pending = {};
            inBatch = 0;
        };
        while (index < toRead.size()) {
            // Leaving the loop still reaches the commit after it, so rows written before a cancel
            // are kept.
            if (Cancelled(options)) {
                reads->Cancel();
                result.Cancelled = true;
                break;
            }
            // The wait is limited so that a cancel is noticed within about 100 ms even when no
            // read finishes.
            reads->WaitReady(std::chrono::milliseconds(100));
            // Takes no more than the batch has room for: with 500 rows to a batch and 480 in it,
            // at most 20.
            reads->Take(options.BatchRows - inBatch, [&](const TrackRead& read) {
                const std::string& path = toRead[index];
                LibraryStamp stamp = stamps[index];
                ++index;
                std::optional<StoredTrack> track =
                    TrackOfRead(path, stamp, read.Info, read.Result, read.Whole);
                // Tells an update from an insert, both for the store and for the counts.
                const bool known = stored.count(path) != 0;
                if (!track) {
                    ++pending.Skipped;
                    // A stored file that no longer reads as a track loses its old row.
                    if (known)
                        store.Remove(path);
                } else {
                    // A file may be written again without its time visibly changing. If the scan
                    // started at 100 s and SettleNs were 2 s, a file modified at 99 s would be
                    // marked, one from 97 s would not.
                    if (track->Stamp.ModifiedNs > started - options.SettleNs)
                        track->Stamp.ModifiedNs = -1; // not settled: read again next time
                    store.Put(*track, known);
                    ++(known ? pending.Changed : pending.Added);
                }
                ++inBatch;
            });
            progress.Read = int64_t(index);
            // A new transaction is opened at once, so one is open whenever the loop goes on or
            // ends.
            if (inBatch >= options.BatchRows) {
                commit();
                store.Begin();
            }
            // Progress shows the committed counts plus those of the open batch, so the numbers do
            // not wait for a commit.
            progress.Counts = result.Counts;
            progress.Counts.Added += pending.Added;
            progress.Counts.Changed += pending.Changed;
            progress.Counts.Skipped += pending.Skipped;
            if (options.Progress)
                options.Progress(progress);
        }
        // Stores the last, partly filled batch and closes the transaction that is still open, even
        // when nothing was read.
        commit();

        // Removal has its own transaction after the reads, so a cancelled scan deletes no vanished
        // tracks.
        if (!result.Cancelled && !gone.empty()) {
            store.Begin();
            for (const std::string& path : gone)
                store.Remove(path);
            store.Commit();
            result.Counts.Removed = int64_t(gone.size());
        }
        result.Counts.Stored = store.Status().Tracks;
        // Back from the 64 MiB set for the scan to 2 MiB.
        store.SetCacheBytes(2 << 20);
    } catch (const LibraryError& error) {
        // Drops the rows of the unfinished batch; earlier batches stay stored and counted.
        store.Rollback();
        result.Error = error.what();
        // The store may fail again here; the second error is swallowed so that the first one is
        // what the caller sees.
        try {
            result.Counts.Stored = store.Status().Tracks;
        } catch (const LibraryError&) {
        }
    }
    return result;
}
