// The genre of a TCON frame: the number among the 44 it names, and its text as the user reads it.
#include "mp3info/Id3v2.h"

#include "mp3info/TrackInfo.h"

namespace {

std::string_view Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A genre number of one to three digits, or -1.
int GenreNumber(std::string_view s) {
    if (s.empty() || s.size() > 3)
        return -1;
    int number = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Whether `text` is the table's `name` as the user reads it, in any case ("R&&B" reads "R&B").
bool IsGenreName(std::string_view text, const char* name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    size_t i = 0;
    for (const char* c = name; *c != '\0'; ++c, ++i) {
        if (i == text.size() || lower(text[i]) != lower(*c))
            return false;
        if (c[0] == '&' && c[1] == '&')
            ++c;
    }
    return i == text.size();
}

} // namespace

int Id3v2GenreIndex(std::string_view tcon) {
    std::string_view text = Trimmed(tcon);
    while (text.size() >= 2 && text[0] == '(' && text[1] != '(') {
        const size_t close = text.find(')');
        if (close == std::string_view::npos)
            return -1;
        const int number = GenreNumber(text.substr(1, close - 1));
        if (number >= 0 && number < GenreCount)
            return number;
        text = Trimmed(text.substr(close + 1)); // "(RX)", "(CR)" or a number beyond the 44
    }
    if (text.starts_with("(("))
        text.remove_prefix(1); // "((" starts a name that begins with "("
    if (const int number = GenreNumber(text); number >= 0)
        return number < GenreCount ? number : -1;
    for (int i = 0; i < GenreCount; ++i)
        if (IsGenreName(text, GenreNames[i]))
            return i;
    return -1;
}

std::string Id3v2GenreName(std::string_view tcon) {
    std::string shown;
    size_t start = 0;
    while (start <= tcon.size()) {
        size_t stop = tcon.find("; ", start);
        if (stop == std::string_view::npos)
            stop = tcon.size();
        const std::string_view value = tcon.substr(start, stop - start);
        if (!shown.empty())
            shown += "; ";
        if (const int index = Id3v2GenreIndex(value); index >= 0) {
            shown += GenreText(GenreNames[index]);
        } else {
            std::string_view text = Trimmed(value);
            // "(200)Name": the name; "(200)" alone stays as it is.
            while (text.size() >= 2 && text[0] == '(' && text[1] != '(') {
                const size_t close = text.find(')');
                if (close == std::string_view::npos || close + 1 == text.size() ||
                    GenreNumber(text.substr(1, close - 1)) < 0)
                    break;
                text = Trimmed(text.substr(close + 1));
            }
            if (text.starts_with("(("))
                text.remove_prefix(1);
            shown += text;
        }
        start = stop + 2;
    }
    return shown;
}
