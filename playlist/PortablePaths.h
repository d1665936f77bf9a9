// Playlist entries that stay valid when the music and its playlists move together: an entry's
// path relative to the playlist's folder, found from where both really are.
#pragma once

#include <string>
#include <string_view>

// The entry for the file at `file` in a playlist in `folder`, both full paths already resolved
// (no links, no "." or ".." parts): the path from the folder to the file with "/" separators, or
// `file` itself when the two lie on different file systems. A text that a reader would take for a
// "#" line or a "file:" URL starts with "./".
std::string RelativeEntryText(std::string_view file, std::string_view folder, bool sameFileSystem);

// The path with its links, "." and ".." resolved as far as its folders exist; the parts below the
// last existing folder are taken as written, "." and ".." among them by their text.
std::string ResolvedPath(const std::string& path);

// Relative entries for the playlist files of one folder: the folder is resolved once.
class PortableEntries {
public:
    explicit PortableEntries(const std::string& folder);
    // The entry for a file given by its full path (see RelativeEntryText).
    std::string Text(const std::string& file) const;

private:
    std::string folder_;
    unsigned long device_ = 0;
    bool deviceKnown_ = false;
};
