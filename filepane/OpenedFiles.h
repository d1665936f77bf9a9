// Files handed to the program from outside (the command line, a second start, a drop from a file
// manager, the media controls), sorted by what the program does with each.
#pragma once

#include <string>
#include <vector>

enum class OpenedKind { Mp3, M3u, Pls, Folder, Other };

// By the name's ending, without regard to case (".m3u8" is an M3U file); a folder by the file system.
OpenedKind KindOfOpened(const std::string& path);

struct OpenedFiles {
    std::vector<std::string> Mp3s;      // in the order given; a folder's MP3 files in name order
    std::vector<std::string> Playlists; // M3U and PLS files, in the order given
    std::vector<std::string> Ignored;   // anything else
};

// Sorts `paths`; folders are opened one level deep for their MP3 files.
OpenedFiles SortOpened(const std::vector<std::string>& paths);

// Paths handed from one process to another: NUL-separated batches of at most `limit` bytes each. A
// path longer than `limit` cannot travel and is left out.
std::vector<std::string> PackPaths(const std::vector<std::string>& paths, size_t limit);
std::vector<std::string> UnpackPaths(const std::string& batch);
