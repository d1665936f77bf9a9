// Track information remembered between runs, so that a big playlist opens without reading its files
// again: each entry is kept under the file's path with what the file system said of the file when it
// was read, and counts only while the file system still says exactly that. Anything else is read as
// ever and the entry replaced. The cache is only an optimisation: a cache file that is missing, cut
// short, damaged or of another version is ignored, and one that cannot be written is let go.
#pragma once

#include "mp3info/TextEncoding.h"
#include "mp3info/TrackInfo.h"
#include "playlist/TrackInfoLoader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// What the file system says of a file: a write, a tag edited in place, a file renamed over it or a
// change of its mode each change one of these (the change time at least).
struct FileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path` (links followed); nullopt for anything else.
std::optional<FileStamp> StampOf(const std::string& path);

class TrackInfoCache {
public:
    // Entries kept at most; those seen least recently are dropped first.
    static constexpr size_t DefaultCapacity = 100'000;
    // A file changed this recently may change again within one tick of the file system's clock and
    // keep its stamp: it is read every time until it has settled.
    static constexpr int64_t DefaultSettleNs = 2'000'000'000;
    // A cache file larger than this is no cache of ours.
    static constexpr size_t MaxFileBytes = 64u << 20;

    struct Options {
        size_t Capacity = DefaultCapacity;
        int64_t SettleNs = DefaultSettleNs;
        // How a file is read when its entry does not count; ReadShownTrackInfo when empty.
        TrackReader Reader;
    };

    // "tunaria/track-info" in $XDG_CACHE_HOME, else in ~/.cache; empty when neither is known.
    static std::string DefaultFile();

    // `file` is read at the first Read and written by Save; empty: the cache lives in memory only.
    explicit TrackInfoCache(std::string file, Options options);
    explicit TrackInfoCache(std::string file) : TrackInfoCache(std::move(file), Options{}) {}
    TrackInfoCache(const TrackInfoCache&) = delete;
    TrackInfoCache& operator=(const TrackInfoCache&) = delete;

    // What reading `path` gives: the entry when the file is as it was, else a read. Called on
    // several threads at once; never throws.
    int Read(TTrackInfo& info, const std::string& path);
    // The same with the texts the record cut (PackRowTexts); empty from a reader given in Options.
    int Read(TTrackInfo& info, std::string& whole, const std::string& path);
    // Writes the file (atomically) when entries were added or replaced since it was read or last
    // written, keeping the entries seen most recently up to the capacity. False only when a write
    // was needed and failed; the entries stay, to be written next time.
    bool Save();
    // Lets go of the entries once the file holds them all (nothing unwritten; never for a cache kept in
    // memory only): the next Read takes them from the file again. True when it let go of any.
    bool Release();
    size_t Size() const;

    // The file's bytes for the entries held now, and the other way round: false, and nothing taken,
    // for bytes that are not a whole cache of this version.
    std::string Bytes() const;
    bool LoadBytes(std::string_view bytes);

private:
    // A read's result and the fields it wrote, the texts without their NULs.
    struct Stored {
        int8_t Result = 0;
        int32_t Bitrate = 0, Seconds = 0, FileSize = 0, GenreIndex = 0;
        uint8_t Lengths[7] = {};
        std::string Texts; // TimeText, SongName, Artist, Album, Year, Comments, GenreName
        std::string Whole; // the texts the record cut (PackRowTexts); mostly empty
    };
    struct Entry {
        FileStamp Stamp;
        TagCodepage Codepage = TagCodepage::Western; // ID3v2 texts are put into the record in it
        Stored Info;
        mutable std::atomic<uint64_t> Seen{0}; // the save count when last used; larger is newer
    };

    static Stored Capture(const TTrackInfo& info, int result, std::string_view whole);
    static int Apply(const Stored& stored, TTrackInfo& info, std::string& whole);
    // Reads the file, unless its entries are in memory.
    void EnsureLoaded();
    void LoadFile();
    std::string BytesLocked(size_t capacity) const;

    const std::string file_;
    const Options options_;
    std::mutex loading_;
    std::atomic<bool> loaded_{false}; // the file's entries are in memory (or it had none to give)
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::atomic<uint64_t> generation_{1};
    std::atomic<bool> changed_{false};
    std::mutex saving_;
};

// A loader whose workers read through `cache`, save it once the reads of a load are done and then let
// go of its entries: between loads the program holds none.
std::unique_ptr<TrackInfoLoader> CachedTrackInfoLoader(std::shared_ptr<TrackInfoCache> cache,
                                                       int workers = TrackInfoLoader::DefaultWorkerCount());
