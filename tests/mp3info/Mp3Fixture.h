// Builds small MP3-like files for the tests: leading bytes, a frame header, filler and an ID3v1 tag.
#pragma once

#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Id3v1 {
    std::string Song, Artist, Album, Year, Comment;
    uint8_t Genre = 0;
};

inline Bytes TagBytes(const Id3v1& t, const char* magic = "TAG") {
    Bytes tag(128, 0);
    auto put = [&](size_t at, const std::string& text, size_t width) {
        for (size_t i = 0; i < text.size() && i < width; ++i)
            tag[at + i] = uint8_t(text[i]);
    };
    put(0, magic, 3);
    put(3, t.Song, 30);
    put(33, t.Artist, 30);
    put(63, t.Album, 30);
    put(93, t.Year, 4);
    put(97, t.Comment, 30);
    tag[127] = t.Genre;
    return tag;
}

// A file of exactly `size` bytes: `prefix`, then `header` (if any), zero filler, and `tail` at the end.
inline Bytes FileBytes(size_t size, const Bytes& prefix, const Bytes& header, const Bytes& tail = {}) {
    Bytes data(size, 0);
    std::copy(prefix.begin(), prefix.end(), data.begin());
    std::copy(header.begin(), header.end(), data.begin() + long(prefix.size()));
    std::copy(tail.begin(), tail.end(), data.end() - long(tail.size()));
    return data;
}

// An ID3v2.3 tag of `body` bytes (synchsafe size), filled with valid 128 kbit/s frame headers.
inline Bytes Id3v2Bytes(uint32_t body, bool footer = false) {
    Bytes tag{'I',
              'D',
              '3',
              3,
              0,
              uint8_t(footer ? 0x10 : 0),
              uint8_t(body >> 21 & 0x7F),
              uint8_t(body >> 14 & 0x7F),
              uint8_t(body >> 7 & 0x7F),
              uint8_t(body & 0x7F)};
    for (uint32_t i = 0; i < body; ++i)
        tag.push_back(std::array<uint8_t, 4>{0xFF, 0xFB, 0x90, 0x00}[i % 4]);
    if (footer)
        for (int i = 0; i < 10; ++i)
            tag.push_back(0xFF);
    return tag;
}

// A temporary folder of the test's own, removed afterwards.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tunaria-test-XXXXXX";
        Path = mkdtemp(pattern);
    }
    ~TempDir() { testsupport::RemoveScratchFolder(Path); }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    std::string Write(const std::string& name, const Bytes& data) const {
        const std::string p = File(name);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size()));
        return p;
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path Path;
};
