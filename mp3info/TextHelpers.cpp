/*
 * Cuts paths at their last slash and groups the digits of a number, leaving each result in storage
 * that belongs to one function. Both path functions hand a start and a length to one bounded copy,
 * so callers free nothing but must copy a result they want to keep.
 */
#include "mp3info/TextHelpers.h"

#include "base/Localized.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

char FileNameBuffer[HelperBufferSize];
char FolderBuffer[HelperBufferSize];
char ThousandsBuffer[HelperBufferSize];

// Copies `length` bytes of `text`, cut so that it always fits the buffer with its NUL.
const char* CopyCut(char* buffer, const char* text, size_t length) {
    if (length > HelperBufferSize - 1)
        length = HelperBufferSize - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return buffer;
}

} // namespace

const char* FileNameOfPath(const char* path) {
    const char* last = std::strrchr(path, PathSeparator);
    const char* name = last != nullptr ? last + 1 : path;
    return CopyCut(FileNameBuffer, name, std::strlen(name));
}

const char* FolderOfPath(const char* path) {
    const char* last = std::strrchr(path, PathSeparator);
    // "/a/b.mp3" has its last separator at index 2, so "/a" is kept; "/b.mp3" gives length 0 and
    // an empty text.
    const size_t length = last != nullptr ? size_t(last - path) : std::strlen(path);
    return CopyCut(FolderBuffer, path, length);
}

const char* FormatThousands(int value) {
    char digits[16];
    // Widened before negating, because -INT_MIN does not fit an int.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    const int count = std::snprintf(digits, sizeof digits, "%lld", magnitude);

    const std::string separator = DigitGroupSeparator(); // at most 4 bytes: the buffer has room
    char* out = ThousandsBuffer;
    if (value < 0)
        *out++ = '-';
    for (int i = 0; i < count; ++i) {
        // For 1234567 the count is 7, so separators go in before i = 1 and i = 4.
        if (i > 0 && (count - i) % 3 == 0)
            out = std::copy(separator.begin(), separator.end(), out);
        *out++ = digits[i];
    }
    *out = '\0';
    return ThousandsBuffer;
}
