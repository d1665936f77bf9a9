#include "playlist/PlaylistText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view LineEnd = "\r\n";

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

// Calls `take` with every line of the text, cut as SplitPlaylistLines describes.
template <typename Take> void ForEachLine(std::string_view text, Take&& take) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (const void* nul = std::memchr(at, '\0', text.size()))
        end = static_cast<const char*>(nul);
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, size_t(end - from));
        return found != nullptr ? static_cast<const char*>(found) : end;
    };
    const char* cr = next(at, '\r');
    const char* lf = next(at, '\n');
    while (at < end) {
        if (cr < at)
            cr = next(at, '\r');
        if (lf < at)
            lf = next(at, '\n');
        const char* stop = std::min(cr, lf);
        take(std::string_view(at, size_t(stop - at)));
        if (stop == end)
            break;
        at = stop + 1;
        if (*stop == '\r' && at < end && *at == '\n')
            ++at;
    }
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

std::string FormatM3u(const std::vector<std::string>& paths) {
    return JoinPlaylistLines(paths);
}

std::vector<std::string> ParseM3u(std::string_view text) {
    const std::vector<std::string_view> lines = SplitPlaylistLines(text);
    return std::vector<std::string>(lines.begin(), lines.end());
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

    size_t capacity = 8;
    while (capacity < others.size() * 2)
        capacity *= 2;
    slots_.resize(capacity);
    for (const Slot& slot : others) {
        size_t i = slot.Hash & (capacity - 1);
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
    const long count = ParseLeadingNumber(index.Value("NumberOfEntries"));
    std::vector<std::string> entries;
    entries.reserve(index.Files().size());
    for (const PlsKeyIndex::NumberedFile& file : index.Files()) {
        if (file.Number > count)
            break;
        entries.emplace_back(file.Value);
    }
    return entries;
}
