/*
 * Lists a folder as two sorted name lists and does the path arithmetic around it: making a path
 * absolute, going up one level and joining a name. ListFolder reads the entries, lets IsFolder
 * decide which list each belongs to and sorts both lists at the end. CleanFolder and ParentFolder
 * work on the text of a path, so links in it are not followed.
 */
#include "filepane/Folders.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

namespace {

// Names equal but for case fall back to byte order, so "A.mp3" comes before "a.mp3" and the sorted
// order does not depend on the order readdir gave.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values, which bytes above 127 would be where char is
        // signed.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool IsFolder(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    // Some file systems do not report a type, and a link may lead to a folder; only these two
    // cases cost a stat, which follows the link.
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat st {};
    return stat(JoinPath(folder, entry.d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

FolderListing ListFolder(const std::string& folder, const std::string& mask) {
    FolderListing listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return listing;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Folders skip the mask, so "*.mp3" still lists every subfolder.
        if (IsFolder(folder, *entry))
            listing.Folders.push_back(name);
        else if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            listing.Files.push_back(name);
    }
    std::sort(listing.Files.begin(), listing.Files.end(), LessIgnoringCase);
    std::sort(listing.Folders.begin(), listing.Folders.end(), LessIgnoringCase);
    return listing;
}

std::string CleanFolder(const std::string& folder) {
    std::string path = folder;
    if (path.empty() || path[0] != '/') {
        std::string here(4096, '\0');
        // ERANGE means the buffer was too small; it doubles until the path fits.
        while (getcwd(here.data(), here.size()) == nullptr && errno == ERANGE)
            here.resize(here.size() * 2);
        here.resize(std::char_traits<char>::length(here.c_str()));
        path = here + "/" + path;
    }
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        // The last part has no slash after it, so npos is clipped to the size; `at` then passes
        // the end and the loop stops.
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped: "/a/./b/../c/" gives
            // "/a/c", and "/.." gives "/".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += "/" + part;
    return clean.empty() ? "/" : clean;
}

std::string ParentFolder(const std::string& folder) {
    // Expects a path without a trailing slash, as CleanFolder gives it: "/a/b" gives "/a", but
    // "/a/b/" would give "/a/b".
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return folder;
    return slash == 0 ? "/" : folder.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}
