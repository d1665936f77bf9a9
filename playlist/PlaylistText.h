// Playlist files as text in memory: M3U lines, PLS keys and the CR LF line ends they share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Cuts text into lines the way every playlist file is read: a UTF-8 byte order mark at the
// start is no part of the first line; the text ends at its end or at its first NUL; lines end
// at CR LF, a lone CR or a lone LF; nothing is trimmed; a line end at the very end gives no
// extra empty line. The views point into `text`.
std::vector<std::string_view> SplitPlaylistLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinPlaylistLines(const std::vector<std::string>& lines);

// The byte order mark some programs write at the start of a UTF-8 text.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// An M3U file as other programs write it. Lines beginning with "#" are no entries but are kept:
// the file's header (a leading run of "#EXTM3U", "#PLAYLIST:" and "#EXTENC:" lines) stays at the
// top, every other "#" line belongs to the entry after it and travels with it, and those after
// the last entry stay at the end. Kept lines are held each followed by CR LF, the line end every
// playlist file is written with. Empty lines are no entries and are not kept.
struct M3uFile {
    bool ByteOrderMark = false;
    std::string Header;
    std::vector<std::string> Entries; // every entry's line as written
    std::vector<std::string> Before;  // parallel to Entries: the "#" lines before each
    std::string After;
    bool operator==(const M3uFile&) const = default;
};

// The text is cut into lines as SplitPlaylistLines cuts it.
M3uFile ParseM3u(std::string_view text);
// The byte order mark when the file had one, the header, every entry's "#" lines and its line
// followed by CR LF, and the lines after the last entry.
std::string FormatM3uFile(const M3uFile& file);
// M3U of plain paths: one path per line, every entry (the last one too) followed by CR LF.
std::string FormatM3u(const std::vector<std::string>& paths);
// Appends one entry as FormatM3uFile writes it.
void AppendM3uEntry(std::string& text, std::string_view before, std::string_view line);
// Puts the byte order mark before an M3U text that has none yet when the file is to have one,
// and also when the text begins with the mark's bytes: a reader would drop them as the mark.
void MarkM3uText(std::string& text, bool byteOrderMark);

// What an "#EXTINF:<seconds>,<artist> - <title>" line tells of its entry.
struct ExtInf {
    int32_t Seconds = -1; // -1 when the line gives no time (or a negative one, meaning unknown)
    std::string Artist;   // bytes as written, blanks around them removed
    std::string Title;
    bool operator==(const ExtInf&) const = default;
};
// The last "#EXTINF:" line among an entry's "#" lines (letter case aside); nullopt when none.
// The seconds are the whole seconds of the number; attributes before the comma are passed over;
// without " - " the whole text is the title.
std::optional<ExtInf> FindExtInf(std::string_view before);

// The local path a "file:" URL names: "file:///p", "file://localhost/p" and "file:/p" give p
// with its %XX escapes decoded. nullopt for anything else: another host, no URL, or a path whose
// escapes would put a NUL into it.
std::optional<std::string> FileUrlPath(std::string_view entry);

// Where the entry of a playlist file is read and played from: a full path as it stands, a "file:"
// URL as its path, anything else relative to `folder` (the playlist file's folder). An entry with
// backslashes whose file does not exist as written is tried with slashes instead; when that does
// not exist either, the entry as written stands.
std::string EntryPath(std::string_view entry, std::string_view folder,
                      const std::function<bool(const std::string&)>& exists);
// Whether an entry names its file relative to the playlist's folder (see EntryPath).
bool IsRelativeEntry(std::string_view entry);
// The folder of a file's path as EntryPath takes it: the text before the last slash, "." when
// there is none.
std::string_view FolderOfFile(std::string_view path);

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
