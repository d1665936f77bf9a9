// Feeds arbitrary bytes to the M3U reader: entries are whole lines that are no "#" lines, kept
// lines are "#" and blank lines, and writing the file gives back the bytes read, up to a NUL.
// Every entry also goes through the "#EXTINF" reader and the rules that find its file.
#include "playlist/PlaylistText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A run of "#" and blank lines and nothing else.
bool AreKeptLines(std::string_view lines) {
    for (const std::string_view line : SplitPlaylistLines(lines))
        if (!line.empty() && line[0] != '#')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const M3uFile file = ParseM3u(text);
    if (file.Before.size() != file.Entries.size() || file.Ends.size() != file.Entries.size() ||
        !AreKeptLines(file.Header) || !AreKeptLines(file.After))
        __builtin_trap();
    size_t bytes = 0;
    for (size_t i = 0; i < file.Entries.size(); ++i) {
        const std::string& entry = file.Entries[i];
        if (entry.empty() || entry[0] == '#' || HasLineBreakOrNul(entry) || !AreKeptLines(file.Before[i]))
            __builtin_trap();
        bytes += entry.size();

        if (const std::optional<ExtInf> info = FindExtInf(file.Before[i])) {
            if (info->Seconds < -1 || HasLineBreakOrNul(info->Artist) || HasLineBreakOrNul(info->Title))
                __builtin_trap();
        }
        if (const std::optional<std::string> path = FileUrlPath(entry)) {
            if (path->empty() || (*path)[0] != '/' || path->find('\0') != std::string::npos)
                __builtin_trap();
        }
        const auto exists = [](const std::string& path) { return path.size() % 3 == 0; };
        const std::string path = EntryPath(entry, "/lists", exists);
        if (path.empty() || path.find('\0') != std::string::npos)
            __builtin_trap();
        if (entry.find('\\') == std::string::npos) {
            const std::string expected = entry[0] == '/'          ? entry
                                         : IsRelativeEntry(entry) ? "/lists/" + entry
                                                                  : FileUrlPath(entry).value_or("");
            if (path != expected)
                __builtin_trap();
        }
    }
    if (bytes + file.Entries.size() > size + 1 && !file.Entries.empty())
        __builtin_trap();
    // Written, the file is the bytes read: all of them, or those before a NUL. Read again, it gives the
    // same file; without a NUL the written bytes are the input, which was read just above.
    const std::string written = FormatM3uFile(file);
    if (written != text.substr(0, text.find('\0')))
        __builtin_trap();
    if (written.size() != size && ParseM3u(written) != file)
        __builtin_trap();
    if (ParseM3u(FormatM3u(file.Entries)).Entries != file.Entries)
        __builtin_trap();
    return 0;
}
