// Playlist files as text in memory: M3U lines, PLS keys and the CR LF line ends they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cuts text into lines the way every playlist file is read: the text ends at its end or at
// its first NUL; lines end at CR LF, a lone CR or a lone LF; nothing is trimmed; a line end
// at the very end gives no extra empty line. The views point into `text`.
std::vector<std::string_view> SplitPlaylistLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinPlaylistLines(const std::vector<std::string>& lines);

// M3U: one path per line, every entry (the last one too) followed by CR LF.
std::string FormatM3u(const std::vector<std::string>& paths);
// Every line of the text becomes one entry, empty lines included.
std::vector<std::string> ParseM3u(std::string_view text);

// PLS: "[playlist]", "NumberOfEntries=%d", then "File%d=%s" for every path.
std::string FormatPls(const std::vector<std::string>& paths);

// The keys of a PLS text, indexed once. A key's value is taken from the first line that
// holds "=" and whose text before its first "=" equals the key without regard to letter
// case; the value is the rest of that line, untrimmed. Missing keys have the empty value.
class PlsKeyIndex {
public:
    explicit PlsKeyIndex(std::string_view text);

    std::string_view Value(std::string_view key) const;
    bool Contains(std::string_view key) const;

    // The keys spelled "File" and a number (as "File%d" prints it), by number, each with the
    // value of its first line.
    struct NumberedFile {
        long Number;
        std::string_view Value;
    };
    const std::vector<NumberedFile>& Files() const { return files_; }

private:
    struct Slot {
        std::string_view Key;
        std::string_view Value;
        uint32_t Hash = 0;
        bool Used = false;
    };
    const Slot* Find(std::string_view key) const;
    const NumberedFile* FindFile(long number) const;

    std::vector<Slot> slots_; // open addressing, a power of two long
    std::vector<NumberedFile> files_;
};

// The number at the start of a text as the C library's atol reads it (leading white space,
// an optional sign, decimal digits up to the first non-digit; none gives 0); saturates at
// the limits of long instead of overflowing.
long ParseLeadingNumber(std::string_view text);

// The entries of a PLS text: the value of "File%d" for 1 .. NumberOfEntries, in that order.
// A missing key would give an empty entry, and empty entries get no playlist entry, so only
// the keys present are taken; an import never does more work than the file has lines.
std::vector<std::string> ParsePls(std::string_view text);
