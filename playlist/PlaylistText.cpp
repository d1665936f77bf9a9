/*
 * Reads and writes playlist text held in memory, without opening files. One line cutter,
 * ForEachLineEnd, feeds both formats, so M3U and PLS agree on where a line ends. For M3U, ScanM3u
 * takes views of the text, ParseM3u copies them into an editable M3uFile, and FormatM3uFile sends
 * the pieces through an M3uText builder in file order. For PLS, ParsePls builds a PlsKeyIndex over
 * the text and walks its numbered keys. Entry strings stay as written until EntryPath turns one
 * into a path. Views and indexes point into the caller's text, which must outlive them.
 */
#include "playlist/PlaylistText.h"

#include "base/TextScan.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Folds ASCII letters only and ignores the locale, so bytes of UTF-8 sequences pass through
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// FNV-1a over the lower-cased bytes, so that keys equal without regard to case hash alike.
uint32_t HashNoCase(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= uint8_t(Lower(c));
        hash *= 16777619u;
    }
    return hash;
}

// The number of a key spelled "File" and digits as "%d" prints a positive number; 0 otherwise.
long FileKeyNumber(std::string_view key) {
    // "File01" and "File0" are turned down because "%d" never prints them for a positive number,
    // so they remain ordinary keys, distinct from "File1". At most 18 digits are accepted, which
    // keeps the sum below within a 64-bit long; longer ones are ordinary keys too.
    if (key.size() < 5 || key.size() > 4 + 18 || !EqualNoCase(key.substr(0, 4), "file") || key[4] == '0')
        return 0;
    long number = 0;
    for (char c : key.substr(4)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Lines of the file as a whole, which stay at its top whatever happens to the entries.
bool IsHeaderLine(std::string_view line) {
    return StartsNoCase(line, "#EXTM3U") || StartsNoCase(line, "#PLAYLIST:") ||
           StartsNoCase(line, "#EXTENC:");
}

// The path an entry names, before any backslash is turned: see EntryPath.
std::string LocatedEntry(std::string_view entry, std::string_view folder) {
    if (entry.starts_with('/'))
        return std::string(entry);
    if (std::optional<std::string> path = FileUrlPath(entry))
        return std::move(*path);
    std::string path;
    path.reserve(folder.size() + 1 + entry.size());
    path.append(folder);
    // An empty folder gives "/name", which is what FolderOfFile's result for a file in the root
    // needs. A folder already ending in a slash does not get a second one.
    if (path.empty() || path.back() != '/')
        path += '/';
    path.append(entry);
    return path;
}

// Calls `take` with every line of the text, cut as SplitPlaylistLines describes, and the line end
// after it (empty for a last line without one).
template <typename Take> void ForEachLineEnd(std::string_view text, Take&& take) {
    if (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());
    const char* at = text.data();
    const char* end = at + text.size();
    // Everything after the first NUL is ignored by moving the end forward, so the searches below
    // never look past it.
    if (const void* nul = std::memchr(at, '\0', text.size()))
        end = static_cast<const char*>(nul);
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, size_t(end - from));
        return found != nullptr ? static_cast<const char*>(found) : end;
    };
    // The next CR and the next LF are remembered separately and searched for again only once
    // passed. In a file with LF ends alone, `cr` stays at `end` after one search, so the whole
    // scan remains linear instead of rereading the rest for each line.
    const char* cr = next(at, '\r');
    const char* lf = next(at, '\n');
    // Empty text gives no line at all, and "a\n" gives only "a", because `at` has then reached
    // `end`.
    while (at < end) {
        if (cr < at)
            cr = next(at, '\r');
        if (lf < at)
            lf = next(at, '\n');
        const char* stop = std::min(cr, lf);
        if (stop == end) {
            take(std::string_view(at, size_t(stop - at)), std::string_view());
            break;
        }
        // In "a\r\nb" the stop is at 1 and the LF at 2, so the end is 2 bytes long and the next
        // line starts at 3. The bounds test comes first so that a CR as the last byte is not
        // followed by a read past the end.
        const size_t endLength = *stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1;
        take(std::string_view(at, size_t(stop - at)), std::string_view(stop, endLength));
        at = stop + endLength;
    }
}

template <typename Take> void ForEachLine(std::string_view text, Take&& take) {
    ForEachLineEnd(text, [&](std::string_view line, std::string_view) { take(line); });
}

// `end` must not be empty, since its first byte is read; callers check for an unended last line
// first.
LineEnding EndingOf(std::string_view end) {
    return end.size() == 2 ? LineEnding::CrLf : end[0] == '\r' ? LineEnding::Cr : LineEnding::Lf;
}

} // namespace

std::vector<std::string_view> SplitPlaylistLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string JoinPlaylistLines(const std::vector<std::string>& lines) {
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + LineEnd.size();
    std::string text;
    text.reserve(total);
    for (const std::string& line : lines) {
        text += line;
        text += LineEnd;
    }
    return text;
}

std::string_view LineEndBytes(LineEnding ending, LineEnding fileEnding) {
    // A `fileEnding` of File has nothing further to refer to and comes out as CR LF.
    switch (ending == LineEnding::File ? fileEnding : ending) {
    case LineEnding::Lf:
        return "\n";
    case LineEnding::Cr:
        return "\r";
    case LineEnding::File:
    case LineEnding::CrLf:
        break;
    }
    return LineEnd;
}

std::string FormatM3u(const std::vector<std::string>& paths) {
    std::string text = JoinPlaylistLines(paths);
    // Even with `false` this can add a mark: a first path that begins with the mark's bytes would
    // otherwise lose them when read back.
    MarkM3uText(text, false);
    return text;
}

void MarkM3uText(std::string& text, bool byteOrderMark) {
    if (byteOrderMark || text.starts_with(Utf8ByteOrderMark))
        text.insert(0, Utf8ByteOrderMark);
}

// Walks the lines once with two markers. `kept` is where text not yet handed out begins, and
// `headerEnd` stays null while the header may still grow. Each entry takes the stretch from `kept`
// up to itself, so header, entries and tail adjoin without gaps or overlap.
M3uLayout ScanM3u(std::string_view text) {
    M3uLayout file;
    file.ByteOrderMark = text.starts_with(Utf8ByteOrderMark);
    const char* start = text.data() + (file.ByteOrderMark ? Utf8ByteOrderMark.size() : 0);
    const char* kept = start; // where the kept lines not yet given to an entry begin
    const char* headerEnd = nullptr;
    const char* stop = start; // where the text read ends: its end or its first NUL
    bool endFound = false, lastEnded = true;
    ForEachLineEnd(text, [&](std::string_view line, std::string_view end) {
        // The first ended line settles the file's line end, whatever kind of line it is. This runs
        // before the blank and "#" lines return, so `file.LineEnd` is known when an entry with an
        // end is compared with it.
        if (!end.empty() && !endFound) {
            file.LineEnd = EndingOf(end);
            endFound = true;
        }
        lastEnded = !end.empty();
        stop = line.data() + line.size() + end.size();
        if (line.empty())
            return; // a blank line: kept where it is
        // Blank lines between header lines are taken into the header, as `kept` jumps past them.
        // Blank lines after the last header line are not: they go to the next entry, or to After.
        if (headerEnd == nullptr && line[0] == '#' && IsHeaderLine(line)) {
            kept = stop;
            return;
        }
        // The first line that is neither blank nor a header line closes the header for good; a
        // later "#EXTM3U" is then an ordinary kept line.
        if (headerEnd == nullptr)
            headerEnd = kept;
        if (line[0] == '#')
            return;
        // In "a\nb\r\nc" the file's end is LF, so `a` gets File and `b` gets CrLf. The unended `c`
        // gets File as well, with FinalLineEnd false, so it has a fitting end if it is later moved
        // up or followed by another entry.
        const LineEnding ending =
            end.empty() || EndingOf(end) == file.LineEnd ? LineEnding::File : EndingOf(end);
        file.Entries.push_back({std::string_view(kept, size_t(line.data() - kept)), line, ending});
        kept = stop;
    });
    if (headerEnd == nullptr)
        headerEnd = kept;
    file.Header = std::string_view(start, size_t(headerEnd - start));
    file.After = std::string_view(kept, size_t(std::max(stop, kept) - kept));
    file.FinalLineEnd = lastEnded;
    return file;
}

M3uFile ParseM3u(std::string_view text) {
    const M3uLayout layout = ScanM3u(text);
    M3uFile file;
    file.ByteOrderMark = layout.ByteOrderMark;
    file.LineEnd = layout.LineEnd;
    file.FinalLineEnd = layout.FinalLineEnd;
    file.Header = layout.Header;
    file.After = layout.After;
    file.Entries.reserve(layout.Entries.size());
    file.Before.reserve(layout.Entries.size());
    file.Ends.reserve(layout.Entries.size());
    for (const M3uEntryView& entry : layout.Entries) {
        file.Entries.emplace_back(entry.Line);
        file.Before.emplace_back(entry.Before);
        file.Ends.push_back(entry.End);
    }
    return file;
}

M3uText::M3uText(LineEnding fileEnding, size_t expectedSize) : fileEnding_(fileEnding) {
    // The extra room lets MarkM3uText insert the mark in Finish without a new allocation when the
    // estimate holds.
    text_.reserve(expectedSize + Utf8ByteOrderMark.size());
}

// Closes a piece that came without a line end, such as a header "#EXTM3U" from a one-line file, so
// that the next piece does not run on in the same line.
void M3uText::EndOpenLine() {
    if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r')
        text_.append(LineEndBytes(LineEnding::File, fileEnding_));
}

void M3uText::Lines(std::string_view kept) {
    if (kept.empty())
        return;
    EndOpenLine();
    text_.append(kept);
    // The text now ends in kept lines, so Finish must not cut anything off as if an entry's line
    // end came last.
    lastEnd_ = 0;
}

void M3uText::Entry(std::string_view before, std::string_view line, LineEnding end) {
    Lines(before);
    EndOpenLine();
    const std::string_view bytes = LineEndBytes(end, fileEnding_);
    text_.append(line).append(bytes);
    lastEnd_ = bytes.size();
}

// To be called once, as the last step: it moves the text out of the builder.
std::string M3uText::Finish(std::string_view after, bool finalLineEnd, bool byteOrderMark) {
    Lines(after);
    // With a two-byte CR LF after the last entry, two bytes go. If kept lines came last, or
    // nothing was written, `lastEnd_` is 0 and the text stays whole.
    if (!finalLineEnd)
        text_.resize(text_.size() - lastEnd_);
    MarkM3uText(text_, byteOrderMark);
    return std::move(text_);
}

std::string FormatM3uFile(const M3uFile& file) {
    // The three vectors are indexed together below, so whoever adds, removes or moves an entry
    // must do the same in Before and Ends.
    assert(file.Before.size() == file.Entries.size() && file.Ends.size() == file.Entries.size());
    size_t total = file.Header.size() + file.After.size();
    for (size_t i = 0; i < file.Entries.size(); ++i)
        total += file.Before[i].size() + file.Entries[i].size() + LineEnd.size();
    M3uText text(file.LineEnd, total);
    text.Lines(file.Header);
    for (size_t i = 0; i < file.Entries.size(); ++i)
        text.Entry(file.Before[i], file.Entries[i], file.Ends[i]);
    return text.Finish(file.After, file.FinalLineEnd, file.ByteOrderMark);
}

std::optional<ExtInf> FindExtInf(std::string_view before) {
    std::string_view last;
    ForEachLine(before, [&](std::string_view line) {
        if (StartsNoCase(line, "#EXTINF:"))
            last = line;
    });
    // A line that matched holds at least the eight characters of the prefix, so an empty `last`
    // can only mean that none did.
    if (last.empty())
        return std::nullopt;

    const std::string_view rest = last.substr(8);
    ExtInf info;
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    const bool negative = i < rest.size() && rest[i] == '-';
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+'))
        ++i;
    // Starts at -1 so that a line without digits stays apart from one that says 0; the first digit
    // lifts it to 0 before adding. The sum is capped after each digit, so a long run of digits
    // ends at INT32_MAX and the 64-bit product cannot overflow.
    int64_t seconds = -1;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        seconds = std::min<int64_t>(std::max<int64_t>(seconds, 0) * 10 + (rest[i] - '0'), INT32_MAX);
    if (!negative)
        info.Seconds = int32_t(seconds); // a negative time means "unknown"

    // Attributes (key="value") may stand between the time and the comma; commas in quotes are theirs.
    bool quoted = false;
    // Also passes over what is left of the time: in "123.5,A - B" the digits stop at the point and
    // ".5" is skipped here. Without a comma outside quotes only the seconds are returned.
    for (; i < rest.size(); ++i) {
        if (rest[i] == '"')
            quoted = !quoted;
        else if (rest[i] == ',' && !quoted)
            break;
    }
    if (i >= rest.size())
        return info;
    const std::string_view text = rest.substr(i + 1);
    // The first " - " divides, so "A - B - C" gives artist "A" and title "B - C".
    const size_t dash = text.find(" - ");
    if (dash == std::string_view::npos) {
        info.Title = TrimBlanks(text);
    } else {
        info.Artist = TrimBlanks(text.substr(0, dash));
        info.Title = TrimBlanks(text.substr(dash + 3));
    }
    return info;
}

std::optional<std::string> FileUrlPath(std::string_view entry) {
    if (!StartsNoCase(entry, "file:"))
        return std::nullopt;
    std::string_view rest = entry.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualNoCase(host, "localhost"))
            return std::nullopt; // a file on another machine is not ours to find
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must lie within the text, so a trailing "%4" is copied as it stands, as is a
        // "%" not followed by two hex digits. "%41" gives 4 * 16 + 1 = 65, the letter A.
        const int high = i + 2 < rest.size() && rest[i] == '%' ? HexDigit(rest[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(rest[i + 2]) : -1;
        if (low < 0) {
            path += rest[i];
            continue;
        }
        if (high == 0 && low == 0)
            return std::nullopt; // a path cannot hold a NUL; it would name another file
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

bool IsRelativeEntry(std::string_view entry) {
    // Has to agree with the first two tests in LocatedEntry: whatever passes neither is joined to
    // the folder there, including a "file:" URL that FileUrlPath turns down.
    return !entry.starts_with('/') && !FileUrlPath(entry);
}

std::string_view FolderOfFile(std::string_view path) {
    const size_t slash = path.rfind('/');
    // For "/list.m3u" this is the empty string, not "/"; LocatedEntry supplies the slash.
    return slash == std::string_view::npos ? std::string_view(".") : path.substr(0, slash);
}

std::string EntryPath(std::string_view entry, std::string_view folder,
                      const std::function<bool(const std::string&)>& exists) {
    std::string path = LocatedEntry(entry, folder);
    // `exists` is called only for entries with a backslash, so ordinary entries cost no lookup.
    if (entry.find('\\') == std::string_view::npos || exists(path))
        return path;
    std::string slashes(entry);
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // The turned text is located afresh, because turning can change its kind: "\Music\a.mp3"
    // becomes the full path "/Music/a.mp3".
    std::string other = LocatedEntry(slashes, folder);
    return exists(other) ? other : path;
}

std::string FormatPls(const std::vector<std::string>& paths) {
    std::string text = "[playlist]\r\nNumberOfEntries=" + std::to_string(paths.size()) + "\r\n";
    for (size_t i = 0; i < paths.size(); ++i) {
        text += "File";
        text += std::to_string(i + 1);
        text += '=';
        text += paths[i];
        text += LineEnd;
    }
    return text;
}

PlsKeyIndex::PlsKeyIndex(std::string_view text) {
    // Keys spelled "File" and a number are the bulk of a file; they are kept by number, which
    // names the key exactly (letter case aside). All other keys go into a small hash table.
    std::vector<Slot> others;
    ForEachLine(text, [&](std::string_view line) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return;
        // The key is not trimmed, so "File1 =x" has the key "File1 " with its blank and lands
        // among the other keys. Lines without "=", such as "[playlist]", are no keys.
        const std::string_view key = line.substr(0, equals);
        if (const long number = FileKeyNumber(key))
            files_.push_back(NumberedFile{number, line.substr(equals + 1)});
        else
            others.push_back(Slot{key, line.substr(equals + 1), HashNoCase(key), true});
    });
    const auto byNumber = [](const NumberedFile& a, const NumberedFile& b) { return a.Number < b.Number; };
    if (!std::is_sorted(files_.begin(), files_.end(), byNumber)) // files as written are in order already
        std::stable_sort(files_.begin(), files_.end(), byNumber);
    // A key on several lines takes its value from the first; stable order keeps that one first.
    files_.erase(
        std::unique(files_.begin(), files_.end(),
                    [](const NumberedFile& a, const NumberedFile& b) { return a.Number == b.Number; }),
        files_.end());

    // At least twice as many slots as keys leaves free slots, which is what ends the probing here
    // and in Find. Five keys need 10 and get 16. A power of two lets `capacity - 1` serve as the
    // mask.
    size_t capacity = 8;
    while (capacity < others.size() * 2)
        capacity *= 2;
    slots_.resize(capacity);
    for (const Slot& slot : others) {
        size_t i = slot.Hash & (capacity - 1);
        // Stops at a free slot or at the same key. In the second case nothing is stored, so the
        // first line with a key wins here too.
        while (slots_[i].Used && !(slots_[i].Hash == slot.Hash && EqualNoCase(slots_[i].Key, slot.Key)))
            i = (i + 1) & (capacity - 1);
        if (!slots_[i].Used)
            slots_[i] = slot;
    }
}

const PlsKeyIndex::Slot* PlsKeyIndex::Find(std::string_view key) const {
    const uint32_t hash = HashNoCase(key);
    for (size_t i = hash & (slots_.size() - 1); slots_[i].Used; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i].Hash == hash && EqualNoCase(slots_[i].Key, key))
            return &slots_[i];
    return nullptr;
}

const PlsKeyIndex::NumberedFile* PlsKeyIndex::FindFile(long number) const {
    const auto at = std::lower_bound(files_.begin(), files_.end(), number,
                                     [](const NumberedFile& file, long n) { return file.Number < n; });
    return at != files_.end() && at->Number == number ? &*at : nullptr;
}

bool PlsKeyIndex::Contains(std::string_view key) const {
    // Must sort keys by the same FileKeyNumber test as the constructor, since a numbered key is
    // never in the hash table.
    if (const long number = FileKeyNumber(key))
        return FindFile(number) != nullptr;
    return Find(key) != nullptr;
}

std::string_view PlsKeyIndex::Value(std::string_view key) const {
    if (const long number = FileKeyNumber(key)) {
        const NumberedFile* file = FindFile(number);
        return file != nullptr ? file->Value : std::string_view();
    }
    const Slot* slot = Find(key);
    return slot != nullptr ? slot->Value : std::string_view();
}

long ParseLeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Negative numbers are built downwards, because LONG_MIN has no positive counterpart in
        // long. Each limit is tested before multiplying, so the step itself cannot overflow.
        if (negative) {
            if (value < (LONG_MIN + digit) / 10)
                return LONG_MIN;
            value = value * 10 - digit;
        } else {
            if (value > (LONG_MAX - digit) / 10)
                return LONG_MAX;
            value = value * 10 + digit;
        }
    }
    return value;
}

std::vector<std::string> ParsePls(std::string_view text) {
    const PlsKeyIndex index(text);
    // A missing or unreadable count gives 0, and since numbered keys start at 1, the loop below
    // then stops at once and no entries come out.
    const long count = ParseLeadingNumber(index.Value("NumberOfEntries"));
    std::vector<std::string> entries;
    entries.reserve(index.Files().size());
    for (const PlsKeyIndex::NumberedFile& file : index.Files()) {
        // Files() is in ascending order, so the first number past the count ends the walk. With a
        // count of 3 and keys 1, 3 and 7, the values of 1 and 3 are taken.
        if (file.Number > count)
            break;
        entries.emplace_back(file.Value);
    }
    return entries;
}
