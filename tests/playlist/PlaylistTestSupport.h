// Fixtures for the playlist tests: a private temporary folder and tiny MP3 files made on the spot.
#pragma once

#include "playlist/PlaylistModel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct TestTag {
    std::string Song, Artist, Album, Year, Comment;
    uint8_t Genre = 12;
};

// A folder of the test's own, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tunaria-pl-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // A file of exactly `size` bytes: the frame header FF FB 90 00 (MPEG-1 Layer III, 128 kbit/s,
    // 44.1 kHz) at the start, zeros, and an ID3v1 tag in the last 128 bytes when one is given.
    std::string Mp3(const std::string& name, int64_t size, const std::optional<TestTag>& tag = std::nullopt,
                    bool validHeader = true) const {
        const std::string path = File(name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + path);
        const unsigned char header[4] = {0xFF, 0xFB, 0x90, 0x00};
        bool ok = !validHeader || ::pwrite(fd, header, 4, 0) == 4;
        if (tag) {
            std::string bytes(128, '\0');
            auto put = [&](size_t at, const std::string& text, size_t width) {
                bytes.replace(at, std::min(text.size(), width), text.substr(0, width));
            };
            put(0, "TAG", 3);
            put(3, tag->Song, 30);
            put(33, tag->Artist, 30);
            put(63, tag->Album, 30);
            put(93, tag->Year, 4);
            put(97, tag->Comment, 30);
            bytes[127] = char(tag->Genre);
            ok = ok && ::pwrite(fd, bytes.data(), 128, size - 128) == 128;
        }
        ok = ok && ::ftruncate(fd, size) == 0;
        ::close(fd);
        if (!ok)
            throw std::runtime_error("cannot write " + path);
        return path;
    }

    std::string Text(const std::string& name, const std::string& text) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::string path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The captions of every row, for comparing whole lists at once.
inline std::vector<std::string> Captions(const PlaylistModel& model) {
    std::vector<std::string> captions;
    for (int row = 0; row < model.RowCount(); ++row)
        captions.push_back(model.CellText(row, 0));
    return captions;
}

// Writes down every notification as text: "insert 0-2", "remove 1-1", "change 1-3", "reset".
class RecordingListener : public PlaylistListener {
public:
    explicit RecordingListener(const PlaylistModel& model) : model_(model) {}
    std::vector<std::string> Events;
    // Row counts seen by the "about to" calls and the calls after them.
    std::vector<int> CountsBefore, CountsAfter;

    void RowsAboutToBeInserted(int, int) override { CountsBefore.push_back(model_.RowCount()); }
    void RowsInserted(int first, int last) override { Record("insert", first, last); }
    void RowsAboutToBeRemoved(int, int) override { CountsBefore.push_back(model_.RowCount()); }
    void RowsRemoved(int first, int last) override { Record("remove", first, last); }
    void RowsChanged(int first, int last) override { Events.push_back(Range("change", first, last)); }
    void ModelAboutToBeReset() override { CountsBefore.push_back(model_.RowCount()); }
    void ModelReset() override {
        Events.push_back("reset");
        CountsAfter.push_back(model_.RowCount());
    }

private:
    static std::string Range(const char* what, int first, int last) {
        return std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last);
    }
    void Record(const char* what, int first, int last) {
        Events.push_back(Range(what, first, last));
        CountsAfter.push_back(model_.RowCount());
    }
    const PlaylistModel& model_;
};
