/*
 * Extracts the cover embedded in a track into a cache file and hands out that file's path. The
 * picture's bytes give the hash in the name and its MIME type the extension, and a file already
 * there under that name is reused. The returned reference points into the object, so its text
 * changes when another track is asked for.
 */
#include "mpris/CoverFile.h"

#include "base/AtomicFile.h"
#include "mp3info/TrackInfo.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string DefaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Relative values are passed over; with neither variable usable the folder is empty and For
    // answers with an empty path.
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/tunaria/covers";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/tunaria/covers";
    return {};
}

uint64_t Hash(const std::string& bytes) { // FNV-1a
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash ^= uint8_t(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

std::string Extension(const std::string& mime) {
    if (mime == "image/jpeg" || mime == "image/jpg")
        return ".jpg";
    // The subtype ends up in a file name, so only lowercase letters and digits pass: "image/png"
    // gives ".png", "image/svg+xml" gives ".img".
    if (mime.starts_with("image/") && mime.size() <= 16 && mime.find('/', 6) == std::string::npos &&
        mime.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 6) == std::string::npos)
        return "." + mime.substr(6);
    return ".img";
}

} // namespace

CoverFiles::CoverFiles(std::string folder) : folder_(folder.empty() ? DefaultFolder() : std::move(folder)) {}

const std::string& CoverFiles::For(const std::string& track) {
    if (asked_ && track == lastTrack_)
        return lastFile_;
    // Set before the attempt, so a failure is remembered as well and the same track is not read
    // again.
    asked_ = true;
    lastTrack_ = track;
    lastFile_.clear();
    std::string mime, bytes;
    if (folder_.empty() || track.empty() || !ReadTagPicture(track.c_str(), mime, bytes))
        return lastFile_;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Hash(bytes)));
    const std::string file = folder_ + "/" + name + Extension(mime);
    struct stat st {};
    // A file of another size does not count as this cover and is written anew.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(bytes.size())) {
        lastFile_ = file;
        return lastFile_;
    }
    // The folders up to it, private like the rest of the cache.
    for (size_t slash = folder_.find('/', 1); slash != std::string::npos;
         slash = folder_.find('/', slash + 1))
        mkdir(folder_.substr(0, slash).c_str(), 0700);
    // For a folder that exists mkdir just fails, which is ignored; the write's result decides the
    // answer.
    mkdir(folder_.c_str(), 0700);
    AtomicWriteOptions options;
    options.CreateMode = 0600;
    if (WriteFileAtomic(file, bytes, options).Error == 0)
        lastFile_ = file;
    return lastFile_;
}
