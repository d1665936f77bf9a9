// Scanning the library's folders into its store: a walk that finds every MP3 file by its real path
// (links followed; a folder reached twice, or a loop, adds nothing), then the files whose size,
// modification time or inode changed since they were stored are read in parallel by the track
// loader's workers, and the tracks that vanished are removed. What was stored before a cancel, a
// failure or a full disk stays stored: the writes go in transactions of a batch each.
#pragma once

#include "library/LibraryStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LibraryScanCounts {
    int64_t Stored = 0;  // tracks in the library once the scan ended
    int64_t Added = 0;   // new tracks stored
    int64_t Changed = 0; // tracks read again and stored anew
    int64_t Removed = 0; // tracks of files that are gone
    int64_t Skipped = 0; // folders and files that could not be read, files that are no MP3
};

struct LibraryScanProgress {
    int64_t Found = 0;   // MP3 files the walk found so far
    bool Walked = false; // the walk is done; Found is every file
    int64_t ToRead = 0;  // files to read (new or changed), once walked
    int64_t Read = 0;    // of those, read
    LibraryScanCounts Counts;
};

struct LibraryScanOptions {
    // A file changed this recently may change again within one tick of the file system's clock and
    // keep its stamp: it is stored so that the next scan reads it again.
    int64_t SettleNs = 2'000'000'000;
    // Tracks written in one transaction.
    size_t BatchRows = 2000;
    int Workers = 0; // 0: the loader's default
    // Called on the scanning thread as the scan goes on; must not throw.
    std::function<void(const LibraryScanProgress&)> Progress;
    // Set from any thread to stop the scan: what was stored stays.
    const std::atomic<bool>* Cancel = nullptr;
};

struct LibraryScanResult {
    LibraryScanCounts Counts;
    bool Cancelled = false;
    // Why the scan stopped early (a full disk, a database in use); empty when it did not.
    std::string Error;
    // Folders of the list that could not be read at all: their tracks are kept.
    std::vector<std::string> Unreadable;
};

// The real path of a folder the user named (links resolved, no trailing slash); empty when there is none.
std::string RealFolder(const std::string& folder);

// Scans `folders` (as the user named them) into `store`. Never throws.
LibraryScanResult ScanLibrary(LibraryStore& store, const std::vector<std::string>& folders,
                              const LibraryScanOptions& options = {});

// Reads one file as the scan does: its track (Bitrate 0 for a file with no MPEG frame) or nothing when
// it cannot be read or is no MP3. `stamp` is what the file system said before the read.
std::optional<StoredTrack> ReadLibraryTrack(const std::string& path, const LibraryStamp& stamp);
// The stamp of the regular file at `path` (links followed); nullopt for anything else.
std::optional<LibraryStamp> LibraryStampOf(const std::string& path);
// Whether a name is an MP3 file's by its extension, as the file boxes list them ("*.mp3", any case).
bool HasMp3Name(std::string_view name);
