// Feeds arbitrary bytes to the M3U reader: every entry must be a whole line, and writing the
// entries and reading them back must give them unchanged.
#include "playlist/PlaylistText.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = ParseM3u(text);
    size_t bytes = 0;
    for (const std::string& entry : entries) {
        if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            __builtin_trap();
        bytes += entry.size();
    }
    if (bytes + entries.size() > size + 1 && !entries.empty())
        __builtin_trap();
    if (ParseM3u(FormatM3u(entries)) != entries)
        __builtin_trap();
    return 0;
}
