/*
 * Classifies paths from outside, sorts them into MP3s, playlists and ignored ones, and packs path
 * lists into byte batches for another process. SortOpened asks KindOfOpened about each path and
 * replaces a folder by the MP3 files ListFolder finds in it. PackPaths and UnpackPaths are a pair:
 * both rely on a path holding no NUL, since that byte separates the paths.
 */
#include "filepane/OpenedFiles.h"

#include "filepane/Folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    // Without this check the subtraction below would step before the start of a shorter text.
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - long(ending.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

OpenedKind KindOfOpened(const std::string& path) {
    struct stat st {};
    // The folder test comes first, so a folder named "Live.mp3" is opened as a folder. A path that
    // does not exist fails it and is still sorted by its ending.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return OpenedKind::Folder;
    if (EndsWithIgnoringCase(path, ".mp3"))
        return OpenedKind::Mp3;
    if (EndsWithIgnoringCase(path, ".m3u") || EndsWithIgnoringCase(path, ".m3u8"))
        return OpenedKind::M3u;
    if (EndsWithIgnoringCase(path, ".pls"))
        return OpenedKind::Pls;
    return OpenedKind::Other;
}

OpenedFiles SortOpened(const std::vector<std::string>& paths) {
    OpenedFiles sorted;
    for (const std::string& path : paths) {
        switch (KindOfOpened(path)) {
        case OpenedKind::Mp3:
            sorted.Mp3s.push_back(path);
            break;
        case OpenedKind::M3u:
        case OpenedKind::Pls:
            sorted.Playlists.push_back(path);
            break;
        case OpenedKind::Folder:
            // A folder that is unreadable or holds no MP3 adds nothing, and does not appear in
            // Ignored either.
            for (const std::string& name : ListFolder(path, "*.mp3").Files)
                sorted.Mp3s.push_back(JoinPath(path, name));
            break;
        case OpenedKind::Other:
            sorted.Ignored.push_back(path);
            break;
        }
    }
    return sorted;
}

std::vector<std::string> PackPaths(const std::vector<std::string>& paths, size_t limit) {
    std::vector<std::string> batches;
    std::string batch;
    for (const std::string& path : paths) {
        // A NUL inside a path would split it in two on the other side, and an empty path could not
        // be told from a doubled separator.
        if (path.empty() || path.size() > limit || path.find('\0') != std::string::npos)
            continue;
        // The 1 is for the separator. With a limit of 10 and 4 bytes in the batch, a path of 5
        // still fits (4 + 1 + 5), while one of 6 starts a new batch.
        if (!batch.empty() && batch.size() + 1 + path.size() > limit) {
            batches.push_back(batch);
            batch.clear();
        }
        if (!batch.empty())
            batch += '\0';
        batch += path;
    }
    if (!batch.empty())
        batches.push_back(batch);
    return batches;
}

std::vector<std::string> UnpackPaths(const std::string& batch) {
    std::vector<std::string> paths;
    size_t at = 0;
    while (at <= batch.size() && !batch.empty()) {
        const size_t end = std::min(batch.find('\0', at), batch.size());
        // Empty stretches between separators are skipped, so stray or doubled NULs yield no empty
        // paths.
        if (end > at)
            paths.push_back(batch.substr(at, end - at));
        at = end + 1;
    }
    return paths;
}
