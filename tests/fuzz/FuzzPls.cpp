// Feeds arbitrary bytes to the PLS reader and checks its key index against a plain scan of the
// lines, the way a key is defined: the first line whose text before its first "=" equals the
// key without regard to letter case.
#include "playlist/PlaylistText.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view ScanValue(const std::vector<std::string_view>& lines, std::string_view key) {
    for (std::string_view line : lines) {
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && SameNoCase(line.substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = SplitPlaylistLines(text);
    const PlsKeyIndex index(text);

    // Every key the file carries, and a few it may not, are found as the scan finds them.
    std::vector<std::string> keys{"NumberOfEntries", "File1", "file2", "FILE10", "File01", ""};
    for (size_t i = 0; i < lines.size() && i < 64; ++i)
        keys.emplace_back(lines[i].substr(0, lines[i].find('=')));
    for (const std::string& key : keys)
        if (index.Value(key) != ScanValue(lines, key))
            __builtin_trap();

    const std::vector<std::string> entries = ParsePls(text);
    if (entries.size() > lines.size())
        __builtin_trap();
    // With a small count, the entries are the File keys 1..n looked up one by one (a missing key
    // gives an empty entry, which the playlist drops; the reader leaves it out).
    const long count = ParseLeadingNumber(ScanValue(lines, "NumberOfEntries"));
    if (count <= 200) {
        std::vector<std::string> scanned, read;
        for (long k = 1; k <= count; ++k) {
            char key[32];
            std::snprintf(key, sizeof key, "File%ld", k);
            if (const std::string_view value = ScanValue(lines, key); !value.empty())
                scanned.emplace_back(value);
        }
        for (const std::string& entry : entries)
            if (!entry.empty())
                read.push_back(entry);
        if (scanned != read)
            __builtin_trap();
    }
    if (ParsePls(FormatPls(entries)) != entries)
        __builtin_trap();
    return 0;
}
