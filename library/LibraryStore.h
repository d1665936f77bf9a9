// The music library's store: one SQLite database of every track of the user's folders, each kept
// under its real path with what the file system said of it when it was read (size, modification time,
// inode) and the whole texts of its tags, and a full-text index of the folded words that search uses.
// A database that is damaged or of a newer version is set aside (renamed, never deleted) and a new one
// made; a database another process is writing is waited for briefly, then reported.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the store failed at, with the text the user is shown.
class LibraryError : public std::runtime_error {
public:
    enum class Kind { Busy, Full, Damaged, Interrupted, Other };
    LibraryError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind What() const { return kind_; }

private:
    Kind kind_;
};

// What the file system says of a file, as the library compares it.
struct LibraryStamp {
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    uint64_t Inode = 0;
    bool operator==(const LibraryStamp&) const = default;
};

// One track as stored. Texts are UTF-8; the path is the file system's bytes.
struct StoredTrack {
    int64_t Id = 0;
    std::string Path;
    LibraryStamp Stamp;
    std::string Title, Artist, Album, AlbumArtist, Year, Track, Disc, Genre;
    int Bitrate = 0; // kbit/s
    int Seconds = 0;
};

struct LibraryStatus {
    int64_t Tracks = 0;
    int64_t DatabaseBytes = 0; // the database and its write-ahead log
};

class LibraryStore {
public:
    // The schema this build writes; a database of a larger one is set aside.
    static constexpr int SchemaVersion = 1;
    // How long a write waits for another process's before it gives up (milliseconds).
    static constexpr int DefaultBusyMs = 3000;

    // "tunaria/library.db" in $XDG_DATA_HOME, else in ~/.local/share; empty when neither is known.
    static std::string DefaultFile();

    // Opens (or makes) the database at `file`, making its folder. A damaged database, or one a newer
    // Tunaria wrote, is renamed beside itself and a new one made; SetAside() then tells the user so.
    // Throws LibraryError when no database can be had (busy, no room, a folder that cannot be made).
    explicit LibraryStore(const std::string& file, int busyMs = DefaultBusyMs);
    ~LibraryStore();
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    const std::string& File() const { return file_; }
    // The message about a database set aside at open; empty when none was.
    const std::string& SetAside() const { return setAside_; }

    // ---- Writing: every change between Begin and Commit is kept whole or not at all.
    void Begin();
    void Commit();
    void Rollback();
    // Adds the track, or replaces the one stored under its path. True when it was added. `mayBeStored`
    // false (a scan that knows the path is new) spares the look-up.
    bool Put(const StoredTrack& track, bool mayBeStored = true);
    // Removes the track stored under `path`; true when there was one.
    bool Remove(const std::string& path);
    // Removes every track under `folder`; returns how many.
    int64_t RemoveUnder(const std::string& folder);
    // Removes every track whose path is not under one of `folders` (real paths); returns how many.
    int64_t KeepOnlyUnder(const std::vector<std::string>& folders);

    // Every stored track's path and stamp, for a scan to compare.
    void ForEachStamp(const std::function<void(const std::string& path, const LibraryStamp&)>& use) const;
    std::optional<StoredTrack> Find(const std::string& path) const;

    // ---- Reading
    // The ids of the tracks matching `query`, in artist, album, disc and track order: every word of the
    // query must be the start of a word of the title, artist, album, album artist, genre, year or file
    // name, case and accents folded as the playlist's find folds them. An empty query matches every
    // track. Throws LibraryError (Kind::Other, "interrupted") when Interrupt() stopped it.
    std::vector<int64_t> Search(std::string_view query) const;
    std::optional<StoredTrack> Track(int64_t id) const;
    LibraryStatus Status() const;
    // Stops the search running on another thread, which then throws. Safe from any thread.
    void Interrupt() const;

    // How much of the database the connection keeps in memory at most (SQLite's default: 2 MB). A scan
    // writes rows in path order, index entries in any: a larger cache spares it reading pages again.
    void SetCacheBytes(int64_t bytes);

    // For tests: a database that may grow to at most `pages` pages, so writes fail as on a full disk.
    void LimitPages(int64_t pages);

private:
    void Open();
    void MakeIfMissing();
    bool TryOpen(std::string& why);
    void Close();
    void CreateSchema();
    void PrepareStatements();
    [[noreturn]] void Fail(int code, std::string_view what) const;
    void Exec(const char* sql);
    void IndexWords(int64_t id, const StoredTrack& track, bool remove);

    std::string file_;
    int busyMs_;
    std::string setAside_;
    sqlite3* db_ = nullptr;
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

// The words a track is found by: its texts and file name, folded, one word list.
std::string LibraryWords(const StoredTrack& track);
// The folded words of a query, as search matches them.
std::vector<std::string> LibraryQueryWords(std::string_view query);
