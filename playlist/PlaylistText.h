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

// The line ends a playlist file may use. `File` is the file's own: the first line end found in it,
// CR LF for a file that has none (and for every file Tunaria writes anew).
enum class LineEnding : uint8_t { File, Lf, CrLf, Cr };
std::string_view LineEndBytes(LineEnding ending, LineEnding fileEnding);

// An M3U file as other programs write it, as views into its text. Lines beginning with "#" and
// blank lines are no entries but are kept as they were, with their own line ends: the file's
// header (a leading run of "#EXTM3U", "#PLAYLIST:" and "#EXTENC:" lines) stays at the top, every
// other kept line belongs to the entry after it and travels with it, and those after the last entry
// stay at the end. So writing the pieces back in order gives the file's bytes.
struct M3uEntryView {
    std::string_view Before; // the kept lines before the entry, line ends included
    std::string_view Line;   // the entry as written
    LineEnding End = LineEnding::File;
};
struct M3uLayout {
    bool ByteOrderMark = false;
    LineEnding LineEnd = LineEnding::CrLf; // the file's own
    bool FinalLineEnd = true;              // whether the last line has a line end
    std::string_view Header, After;
    std::vector<M3uEntryView> Entries;
};
// The text is cut into lines as SplitPlaylistLines cuts it; the views point into `text`.
M3uLayout ScanM3u(std::string_view text);

// The same, holding its own copies.
struct M3uFile {
    bool ByteOrderMark = false;
    LineEnding LineEnd = LineEnding::CrLf;
    bool FinalLineEnd = true;
    std::string Header{};
    std::vector<std::string> Entries{}; // every entry's line as written
    std::vector<std::string> Before{};  // parallel to Entries: the kept lines before each
    std::vector<LineEnding> Ends{};     // parallel to Entries: each entry's line end
    std::string After{};
    bool operator==(const M3uFile&) const = default;
};
M3uFile ParseM3u(std::string_view text);
// The byte order mark when the file had one, the header, every entry's kept lines and its line
// with its line end, and the lines after the last entry: a file read whole comes back byte for byte.
std::string FormatM3uFile(const M3uFile& file);
// M3U of plain paths: one path per line, every entry (the last one too) followed by CR LF.
std::string FormatM3u(const std::vector<std::string>& paths);

// Builds an M3U text piece by piece as FormatM3uFile does. A kept line that had no line end (the
// file's last) gets the file's line end when something comes after it.
class M3uText {
public:
    M3uText(LineEnding fileEnding, size_t expectedSize);
    void Lines(std::string_view kept);
    void Entry(std::string_view before, std::string_view line, LineEnding end);
    // Ends the text with the kept lines after the last entry. Without a final line end the last
    // entry loses its own; the byte order mark goes first as MarkM3uText decides.
    std::string Finish(std::string_view after, bool finalLineEnd, bool byteOrderMark);

private:
    void EndOpenLine();
    std::string text_;
    LineEnding fileEnding_;
    size_t lastEnd_ = 0; // the length of the line end after the last entry written, 0 for none
};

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
