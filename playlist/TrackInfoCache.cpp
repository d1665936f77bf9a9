#include "playlist/TrackInfoCache.h"

#include "base/AtomicFile.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The file: a header (magic, version, entry count, payload length, payload checksum), then the
// entries, newest first, all numbers little-endian. Bump the version whenever what a read gives
// for a file changes, so no entry of an older reader is taken for a fresh read.
constexpr char Magic[8] = {'T', 'U', 'N', 'T', 'R', 'A', 'C', 'K'};
constexpr uint32_t Version = 2;
constexpr size_t HeaderBytes = 8 + 4 + 4 + 8 + 8;
// The fewest bytes an entry takes: its path's length and one byte of path, the stamp, the codepage,
// the result, four numbers, the seven texts' lengths and the whole texts' length.
constexpr size_t EntryBytes = 2 + 1 + 5 * 8 + 1 + 1 + 4 * 4 + 7 + 4;

// The room of each stored text, in the order of Stored::Texts; the first is no tag field.
constexpr size_t TextRoom[7] = {sizeof TTrackInfo::TimeText, sizeof TTrackInfo::SongName,
                                sizeof TTrackInfo::Artist,   sizeof TTrackInfo::Album,
                                sizeof TTrackInfo::Year,     sizeof TTrackInfo::Comments,
                                sizeof TTrackInfo::GenreName};

uint64_t Checksum(std::string_view bytes) { // FNV-1a
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash ^= uint8_t(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(uint8_t(value >> (8 * i)));
}

// Takes numbers and byte strings off the front of the bytes; once short, it stays failed.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    uint64_t Take(int bytes) {
        if (bytes_.size() < size_t(bytes)) {
            failed_ = true;
            bytes_ = {};
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint64_t(uint8_t(bytes_[size_t(i)])) << (8 * i);
        bytes_.remove_prefix(size_t(bytes));
        return value;
    }
    std::string_view TakeBytes(size_t n) {
        if (bytes_.size() < n) {
            failed_ = true;
            bytes_ = {};
            return {};
        }
        const std::string_view taken = bytes_.substr(0, n);
        bytes_.remove_prefix(n);
        return taken;
    }
    bool Failed() const { return failed_; }
    bool Empty() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
    bool failed_ = false;
};

int64_t RealTimeNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

template <size_t N> void PutText(char (&field)[N], std::string_view text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= TrackInfoCache::MaxFileBytes;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ok = got == bytes.size();
    }
    close(fd);
    return ok;
}

} // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                     int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                     int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

std::string TrackInfoCache::DefaultFile() {
    std::string folder;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache != nullptr && cache[0] == '/') // a relative one is to be ignored
        folder = cache;
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.cache";
    else
        return {};
    return folder + "/tunaria/track-info";
}

TrackInfoCache::TrackInfoCache(std::string file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {}

TrackInfoCache::Stored TrackInfoCache::Capture(const TTrackInfo& info, int result, std::string_view whole) {
    Stored stored;
    stored.Whole = whole;
    stored.Result = int8_t(result);
    stored.Bitrate = info.Bitrate;
    stored.Seconds = info.Seconds;
    stored.FileSize = info.FileSize;
    const auto add = [&stored](int index, std::string text) {
        stored.Lengths[index] = uint8_t(text.size());
        stored.Texts += text;
    };
    add(0, FieldText(info.TimeText));
    if (result != tiTagFound)
        return stored; // a read without a tag leaves the tag fields as they were
    stored.GenreIndex = info.GenreIndex;
    add(1, FieldText(info.SongName));
    add(2, FieldText(info.Artist));
    add(3, FieldText(info.Album));
    add(4, FieldText(info.Year));
    add(5, FieldText(info.Comments));
    add(6, FieldText(info.GenreName));
    return stored;
}

// Writes what the read wrote, as it wrote it: each text and its NUL, nothing past it.
int TrackInfoCache::Apply(const Stored& stored, TTrackInfo& info, std::string& whole) {
    whole = stored.Whole;
    std::string_view texts[7];
    size_t at = 0;
    for (int i = 0; i < 7; ++i) {
        texts[i] = std::string_view(stored.Texts).substr(at, stored.Lengths[i]);
        at += stored.Lengths[i];
    }
    info.Bitrate = stored.Bitrate;
    info.Seconds = stored.Seconds;
    info.FileSize = stored.FileSize;
    PutText(info.TimeText, texts[0]);
    if (stored.Result != tiTagFound)
        return stored.Result;
    PutText(info.SongName, texts[1]);
    PutText(info.Artist, texts[2]);
    PutText(info.Album, texts[3]);
    PutText(info.Year, texts[4]);
    PutText(info.Comments, texts[5]);
    info.GenreIndex = stored.GenreIndex;
    PutText(info.GenreName, texts[6]);
    return stored.Result;
}

void TrackInfoCache::EnsureLoaded() {
    if (loaded_.load(std::memory_order_acquire))
        return;
    std::lock_guard loading(loading_);
    if (loaded_.load(std::memory_order_relaxed))
        return;
    LoadFile();
    loaded_.store(true, std::memory_order_release);
}

void TrackInfoCache::LoadFile() {
    std::string bytes;
    if (!file_.empty() && ReadWholeFile(file_, bytes))
        LoadBytes(bytes);
}

int TrackInfoCache::Read(TTrackInfo& info, const std::string& path) {
    std::string whole;
    return Read(info, whole, path);
}

int TrackInfoCache::Read(TTrackInfo& info, std::string& whole, const std::string& path) {
    const auto readFresh = [&] {
        whole.clear();
        return options_.Reader ? options_.Reader(info, path) : ReadRowTrack(info, whole, path);
    };
    try {
        EnsureLoaded();
    } catch (...) {
        // out of memory while loading: read as if there were no cache
    }
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp)
        return readFresh(); // gone, or no regular file: the read says so
    const TagCodepage codepage = CurrentTagCodepage();
    {
        std::shared_lock lock(mutex_);
        const auto it = entries_.find(path);
        if (it != entries_.end() && it->second.Stamp == *stamp && it->second.Codepage == codepage) {
            it->second.Seen.store(generation_.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return Apply(it->second.Info, info, whole);
        }
    }
    const int64_t started = RealTimeNs();
    const int result = readFresh();
    // Only a read of a file that stood still while it was read, and had settled before, is kept.
    if (result == tiCannotOpen || stamp->ChangedNs + options_.SettleNs > started || StampOf(path) != stamp ||
        CurrentTagCodepage() != codepage)
        return result;
    try {
        Stored stored = Capture(info, result, whole);
        std::unique_lock lock(mutex_);
        Entry& entry = entries_[path];
        entry.Stamp = *stamp;
        entry.Codepage = codepage;
        entry.Info = std::move(stored);
        entry.Seen.store(generation_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        changed_.store(true, std::memory_order_relaxed);
    } catch (...) {
        // out of memory: the read stands, unremembered
    }
    return result;
}

size_t TrackInfoCache::Size() const {
    std::shared_lock lock(mutex_);
    return entries_.size();
}

std::string TrackInfoCache::Bytes() const {
    std::shared_lock lock(mutex_);
    return BytesLocked(SIZE_MAX);
}

std::string TrackInfoCache::BytesLocked(size_t capacity) const {
    std::vector<const std::pair<const std::string, Entry>*> order;
    order.reserve(entries_.size());
    for (const auto& item : entries_)
        order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->second.Seen.load(std::memory_order_relaxed) >
               b->second.Seen.load(std::memory_order_relaxed);
    });
    if (order.size() > capacity)
        order.resize(capacity);
    std::string payload;
    for (const auto* item : order) {
        const std::string& path = item->first;
        const Entry& entry = item->second;
        if (path.size() > UINT16_MAX)
            continue;
        Put(payload, path.size(), 2);
        payload += path;
        Put(payload, entry.Stamp.Device, 8);
        Put(payload, entry.Stamp.Inode, 8);
        Put(payload, uint64_t(entry.Stamp.Size), 8);
        Put(payload, uint64_t(entry.Stamp.ModifiedNs), 8);
        Put(payload, uint64_t(entry.Stamp.ChangedNs), 8);
        Put(payload, uint8_t(entry.Codepage), 1);
        Put(payload, uint8_t(entry.Info.Result), 1);
        Put(payload, uint32_t(entry.Info.Bitrate), 4);
        Put(payload, uint32_t(entry.Info.Seconds), 4);
        Put(payload, uint32_t(entry.Info.FileSize), 4);
        Put(payload, uint32_t(entry.Info.GenreIndex), 4);
        for (const uint8_t length : entry.Info.Lengths)
            Put(payload, length, 1);
        payload += entry.Info.Texts;
        Put(payload, entry.Info.Whole.size(), 4);
        payload += entry.Info.Whole;
    }
    std::string bytes(Magic, sizeof Magic);
    Put(bytes, Version, 4);
    Put(bytes, order.size(), 4);
    Put(bytes, payload.size(), 8);
    Put(bytes, Checksum(payload), 8);
    return bytes + payload;
}

bool TrackInfoCache::LoadBytes(std::string_view bytes) {
    Cursor header(bytes.substr(0, std::min(bytes.size(), HeaderBytes)));
    if (header.TakeBytes(sizeof Magic) != std::string_view(Magic, sizeof Magic) || header.Take(4) != Version)
        return false;
    const uint64_t count = header.Take(4);
    const uint64_t length = header.Take(8);
    const uint64_t checksum = header.Take(8);
    if (header.Failed() || length != bytes.size() - HeaderBytes)
        return false;
    const std::string_view payload = bytes.substr(HeaderBytes);
    if (Checksum(payload) != checksum)
        return false;

    std::vector<std::pair<std::string, Stored>> read;
    std::vector<std::pair<FileStamp, TagCodepage>> stamps;
    // Room for every entry at once, so none is moved again: the count is trusted no further than the
    // payload could hold (an entry takes at least EntryBytes).
    const size_t room = size_t(std::min<uint64_t>(count, payload.size() / EntryBytes));
    read.reserve(room);
    stamps.reserve(room);
    Cursor in(payload);
    for (uint64_t i = 0; i < count && !in.Failed(); ++i) {
        const std::string_view path = in.TakeBytes(in.Take(2));
        FileStamp stamp;
        stamp.Device = in.Take(8);
        stamp.Inode = in.Take(8);
        stamp.Size = int64_t(in.Take(8));
        stamp.ModifiedNs = int64_t(in.Take(8));
        stamp.ChangedNs = int64_t(in.Take(8));
        const uint64_t codepage = in.Take(1);
        Stored stored;
        stored.Result = int8_t(in.Take(1));
        stored.Bitrate = int32_t(uint32_t(in.Take(4)));
        stored.Seconds = int32_t(uint32_t(in.Take(4)));
        stored.FileSize = int32_t(uint32_t(in.Take(4)));
        stored.GenreIndex = int32_t(uint32_t(in.Take(4)));
        size_t textBytes = 0;
        bool fits = true;
        for (int t = 0; t < 7; ++t) {
            stored.Lengths[t] = uint8_t(in.Take(1));
            fits = fits && stored.Lengths[t] < TextRoom[t] &&
                   (stored.Result == tiTagFound || t == 0 || stored.Lengths[t] == 0);
            textBytes += stored.Lengths[t];
        }
        stored.Texts = std::string(in.TakeBytes(textBytes));
        stored.Whole = std::string(in.TakeBytes(in.Take(4)));
        fits =
            fits && IsPackedRowTexts(stored.Whole) && (stored.Result == tiTagFound || stored.Whole.empty());
        if (in.Failed() || path.empty() || path.find('\0') != std::string_view::npos || stamp.Size < 0 ||
            codepage >= TagCodepageNames.size() ||
            (stored.Result != tiTagFound && stored.Result != tiNoTag) || !fits ||
            stored.Texts.find('\0') != std::string::npos)
            return false;
        read.emplace_back(std::string(path), std::move(stored));
        stamps.emplace_back(stamp, TagCodepage(codepage));
    }
    if (in.Failed() || !in.Empty() || read.size() != count)
        return false;

    std::unique_lock lock(mutex_);
    entries_.clear();
    entries_.reserve(read.size());
    // Newest first in the file: the first gets the largest mark, and this run's uses come after all.
    const uint64_t n = read.size();
    for (uint64_t i = 0; i < n; ++i) {
        const auto [it, added] = entries_.try_emplace(std::move(read[i].first));
        if (!added)
            continue; // a path twice: the newer one stands
        it->second.Stamp = stamps[i].first;
        it->second.Codepage = stamps[i].second;
        it->second.Info = std::move(read[i].second);
        it->second.Seen.store(n - i, std::memory_order_relaxed);
    }
    generation_.store(n + 1, std::memory_order_relaxed);
    changed_.store(false, std::memory_order_relaxed);
    return true;
}

bool TrackInfoCache::Save() {
    try {
        std::lock_guard saving(saving_);
        if (!changed_.load(std::memory_order_relaxed))
            return true;
        // Entries read after a Release, before the file came back: written alone they would replace
        // everything the file holds, so the file comes back first (and takes their place).
        EnsureLoaded();
        if (!changed_.load(std::memory_order_relaxed))
            return true;
        std::string bytes;
        {
            std::unique_lock lock(mutex_);
            bytes = BytesLocked(options_.Capacity);
            changed_.store(false, std::memory_order_relaxed);
            if (options_.Capacity == 0) {
                entries_.clear();
            } else if (entries_.size() > options_.Capacity) {
                // The entries left out of the file go from memory too: the newest stay.
                std::vector<uint64_t> seen;
                seen.reserve(entries_.size());
                for (const auto& item : entries_)
                    seen.push_back(item.second.Seen.load(std::memory_order_relaxed));
                const auto last = seen.begin() + ptrdiff_t(options_.Capacity - 1);
                std::nth_element(seen.begin(), last, seen.end(), std::greater<>());
                std::erase_if(entries_, [limit = *last](const auto& item) {
                    return item.second.Seen.load(std::memory_order_relaxed) < limit;
                });
            }
            generation_.fetch_add(1, std::memory_order_relaxed); // the next load's uses are newer
        }
        if (file_.empty())
            return true;
        const std::string folder = file_.substr(0, file_.rfind('/'));
        const std::string parent = folder.substr(0, folder.rfind('/'));
        mkdir(parent.c_str(), 0700); // the user's cache folder, if it is not there yet
        mkdir(folder.c_str(), 0700); // the paths of the user's files are nobody else's business
        AtomicWriteOptions options;
        options.CreateMode = 0600;
        if (WriteFileAtomic(file_, bytes, options).Error == 0)
            return true;
        changed_.store(true, std::memory_order_relaxed);
        return false;
    } catch (...) {
        changed_.store(true, std::memory_order_relaxed);
        return false;
    }
}

bool TrackInfoCache::Release() {
    std::lock_guard saving(saving_);
    if (file_.empty() || changed_.load(std::memory_order_relaxed))
        return false;
    std::lock_guard loading(loading_);
    std::unique_lock lock(mutex_);
    const bool held = !entries_.empty();
    std::unordered_map<std::string, Entry>().swap(entries_); // its buckets too
    loaded_.store(false, std::memory_order_release);
    return held;
}

std::unique_ptr<TrackInfoLoader> CachedTrackInfoLoader(std::shared_ptr<TrackInfoCache> cache, int workers) {
    return std::make_unique<TrackInfoLoader>(
        workers, WholeTrackReader{[cache](TTrackInfo& info, std::string& whole, const std::string& path) {
            return cache->Read(info, whole, path);
        }},
        [cache] {
            cache->Save();
            if (cache->Release())
                malloc_trim(0); // the entries were many small blocks on the workers' heaps
        });
}
