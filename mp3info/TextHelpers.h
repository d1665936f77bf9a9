// Small text helpers for paths and sizes. Each returns a static 255-byte buffer of its own,
// overwritten by the next call of the same function; longer results are cut to 254 characters.
#pragma once

constexpr char PathSeparator = '/';
constexpr int HelperBufferSize = 255;

// The text after the last separator (the whole text when there is none).
const char* FileNameOfPath(const char* path);
// The text before the last separator, without it (the whole text when there is none).
const char* FolderOfPath(const char* path);
// Decimal digits with a comma between groups of three: 1234567 -> "1,234,567".
const char* FormatThousands(int value);
