// Small libraries made on the spot: tagged MP3 files in a scratch folder, and a store beside them.
#pragma once

#include "library/LibraryScan.h"
#include "library/LibraryStore.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct Song {
    std::string Title{}, Artist{}, Album{}, AlbumArtist{}, Year{}, Track{}, Disc{}, Genre{};
};

// An MP3 file of a few frames behind an ID3v2.4 tag of the song's texts (empty ones left out).
inline Bytes SongBytes(const Song& song, size_t audio = 4 * 417) {
    std::vector<Id3v2Frame> frames;
    const std::pair<const char*, const std::string*> texts[] = {
        {"TIT2", &song.Title}, {"TPE1", &song.Artist}, {"TALB", &song.Album}, {"TPE2", &song.AlbumArtist},
        {"TDRC", &song.Year},  {"TRCK", &song.Track},  {"TPOS", &song.Disc},  {"TCON", &song.Genre}};
    for (const auto& [id, text] : texts)
        if (!text->empty())
            frames.emplace_back(id, TextBody(Id3v2Encoding::Utf8, *text));
    return Mp3Bytes(Id3v2Bytes(Id3v2Tag(4, frames)), audio);
}

inline std::string WriteSong(const std::string& path, const Song& song) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return WriteFile(path, SongBytes(song));
}

// Sets every file under `folder` an hour back, so a scan takes their stamps as settled.
inline void AgeFiles(const std::string& folder) {
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            std::filesystem::last_write_time(entry.path(), hourAgo);
}

// Options for a scan in a test: files just written count as settled, few workers.
inline LibraryScanOptions TestScan() {
    LibraryScanOptions options;
    options.SettleNs = 0;
    options.Workers = 4;
    return options;
}

// The paths of `ids`, in their order.
inline std::vector<std::string> PathsOf(const LibraryStore& store, const std::vector<int64_t>& ids) {
    std::vector<std::string> paths;
    for (const int64_t id : ids)
        paths.push_back(store.Track(id).value_or(StoredTrack{}).Path);
    return paths;
}
