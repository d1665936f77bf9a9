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

} // namespace

std::vector<std::string_view> SplitPlaylistLines(std::string_view text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, size_t(static_cast<const char*>(nul) - text.data()));
    std::vector<std::string_view> lines;
    size_t start = 0;
    const size_t size = text.size();
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.push_back(text.substr(start, end - start));
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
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

PlsKeyIndex::PlsKeyIndex(std::string_view text) : lines_(SplitPlaylistLines(text)) {
    size_t capacity = 8;
    while (capacity < lines_.size() * 2)
        capacity *= 2;
    slots_.resize(capacity);
    for (uint32_t line = 1; line <= lines_.size(); ++line) {
        const std::string_view whole = lines_[line - 1];
        const size_t equals = whole.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = whole.substr(0, equals);
        const uint32_t hash = HashNoCase(key);
        size_t i = hash & (slots_.size() - 1);
        bool known = false;
        while (slots_[i].Line != 0) {
            if (slots_[i].Hash == hash && EqualNoCase(KeyOf(slots_[i].Line), key)) {
                known = true; // an earlier line carries this key and wins
                break;
            }
            i = (i + 1) & (slots_.size() - 1);
        }
        if (known)
            continue;
        slots_[i] = Slot{hash, line};
        if (const long number = FileKeyNumber(key))
            files_.push_back(NumberedFile{number, whole.substr(equals + 1)});
    }
    std::sort(files_.begin(), files_.end(),
              [](const NumberedFile& a, const NumberedFile& b) { return a.Number < b.Number; });
}

std::string_view PlsKeyIndex::KeyOf(uint32_t line) const {
    const std::string_view whole = lines_[line - 1];
    return whole.substr(0, whole.find('='));
}

const PlsKeyIndex::Slot* PlsKeyIndex::Find(std::string_view key, uint32_t hash) const {
    for (size_t i = hash & (slots_.size() - 1); slots_[i].Line != 0; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i].Hash == hash && EqualNoCase(KeyOf(slots_[i].Line), key))
            return &slots_[i];
    return nullptr;
}

bool PlsKeyIndex::Contains(std::string_view key) const {
    return Find(key, HashNoCase(key)) != nullptr;
}

std::string_view PlsKeyIndex::Value(std::string_view key) const {
    const Slot* slot = Find(key, HashNoCase(key));
    if (slot == nullptr)
        return {};
    const std::string_view whole = lines_[slot->Line - 1];
    return whole.substr(whole.find('=') + 1);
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
    for (const PlsKeyIndex::NumberedFile& file : index.Files()) {
        if (file.Number > count)
            break;
        entries.emplace_back(file.Value);
    }
    return entries;
}
