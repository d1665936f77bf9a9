#include "playlist/PortablePaths.h"

#include "playlist/PlaylistText.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

std::string_view ParentOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash);
}

std::string Joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path.append(name);
    return path;
}

// The device of the nearest existing folder of a resolved path.
std::optional<dev_t> DeviceOf(std::string path) {
    for (;;) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0)
            return info.st_dev;
        if (path == "/" || path.empty())
            return std::nullopt;
        path = ParentOf(path);
    }
}

} // namespace

std::string RelativeEntryText(std::string_view file, std::string_view folder, bool sameFileSystem) {
    if (!sameFileSystem || !file.starts_with('/') || !folder.starts_with('/'))
        return std::string(file);
    // The common folders, part by part: "/a/b" is no folder of "/a/bc".
    size_t common = 0; // the length of the common part, up to a slash
    for (size_t i = 0;; ++i) {
        const bool folderEnds = i == folder.size() || folder[i] == '/';
        const bool fileEnds = i == file.size() || file[i] == '/';
        if (folderEnds && fileEnds)
            common = i;
        if (i == folder.size() || i == file.size() || folder[i] != file[i])
            break;
    }
    std::string text;
    for (size_t i = common; i < folder.size(); ++i) // one ".." for each folder part past the common ones
        if (folder[i] == '/' && i + 1 < folder.size())
            text += "../";
    std::string_view rest = file.substr(common);
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    text.append(rest);
    if (text.starts_with('#') || !IsRelativeEntry(text))
        text.insert(0, "./");
    return text;
}

std::string ResolvedPath(const std::string& path) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string text = resolved;
        std::free(resolved);
        return text;
    }
    if (path.empty() || path == "/")
        return path;
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.ends_with('/'))
        trimmed.remove_suffix(1);
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos)
        return path; // a bare name: nothing to resolve it against
    const std::string_view name = trimmed.substr(slash + 1);
    const std::string folder = ResolvedPath(std::string(slash == 0 ? "/" : trimmed.substr(0, slash)));
    if (name == ".")
        return folder;
    if (name == "..")
        return std::string(ParentOf(folder));
    return Joined(folder, name);
}

PortableEntries::PortableEntries(const std::string& folder) : folder_(ResolvedPath(folder)) {
    if (const std::optional<dev_t> device = DeviceOf(folder_)) {
        device_ = device.value();
        deviceKnown_ = true;
    }
}

std::string PortableEntries::Text(const std::string& file) const {
    const std::string resolved = ResolvedPath(file);
    const std::optional<dev_t> device = DeviceOf(resolved);
    const bool same = deviceKnown_ && device && device.value() == device_;
    // A file whose folder cannot be found anywhere keeps the path it was given.
    if (!resolved.starts_with('/'))
        return file;
    return RelativeEntryText(resolved, folder_, same);
}
