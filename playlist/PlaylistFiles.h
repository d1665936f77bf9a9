// Reading and writing playlist files: the only place that touches the disk for them.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file. On failure returns false with errno's value in `error`.
bool ReadTextFile(const std::string& path, std::string& text, int& error);

// How far a failed write came: its file could not be made at all (a folder that refuses new files, a
// file the user may not write), or it was made and the data could not be written (a full disk).
enum class WriteFailure { None, Create, Write };

// Replaces the file's contents atomically: the text goes to a new file in the same folder,
// reaches the disk, and is then renamed over the target. On failure the former file is left
// whole, no temporary file stays behind, `error` holds errno's value and `failure` how far it came.
bool WriteTextFileAtomic(const std::string& path, std::string_view text, int& error,
                         WriteFailure* failure = nullptr);

// Whether something is found at the path (following links), for finding a playlist's entries.
bool FileExists(const std::string& path);

// The endings that the save dialogs add: `name` unless its last characters are exactly the
// ending (letter case included), else `name` followed by the ending.
std::string WithEnding(const std::string& name, std::string_view ending);
inline std::string WithM3uEnding(const std::string& name) {
    return WithEnding(name, ".m3u");
}
// The name Save As writes to: `name` when it ends exactly in ".m3u" or ".m3u8", else `name` with
// the ending of the playlist's own file (".m3u8" for one that has it), else with ".m3u".
std::string WithPlaylistEnding(const std::string& name, const std::string& playlistFile);
inline std::string WithPlsEnding(const std::string& name) {
    return WithEnding(name, ".pls");
}
inline std::string WithHtmlEnding(const std::string& name) {
    return WithEnding(name, ".html");
}
