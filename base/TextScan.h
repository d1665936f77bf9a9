// Reading text byte by byte: hex digits, and the blanks (space, tab) around a field.
#pragma once

#include <string_view>

// The value of a hex digit of either case; -1 for any other byte.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without the spaces and tabs at either end.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
