/*
 * Makes temporary folders, writes and reads whole files in binary mode, and cleans up. Writing and
 * folder creation throw on failure, while reading an unreadable file gives an empty result and
 * removal ignores errors.
 */
#include "tests/support/ScratchFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string WriteWhole(const std::string& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    // Buffered data may reach the disk only here, so the stream is checked after closing; a full
    // disk would otherwise go unnoticed.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& stem) : owner_(getpid()) {
    std::error_code noTemp;
    std::filesystem::path base = std::filesystem::temp_directory_path(noTemp);
    if (noTemp)
        base = "/tmp";
    std::string pattern = (base / (stem + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so the pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (getpid() == owner_)
        RemoveScratchFolder(path_);
}

std::string WriteFile(const std::string& path, const Bytes& data) {
    return WriteWhole(path, reinterpret_cast<const char*>(data.data()), data.size());
}

std::string WriteFile(const std::string& path, std::string_view text) {
    return WriteWhole(path, text.data(), text.size());
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare lists directly.
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveScratchFolder(const std::string& folder) {
    std::error_code ignored;
    // Entries can be deleted only from a folder that its owner may write and search. Only the top
    // folder gets these rights back.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // An entry created or deleted meanwhile can stop a pass early; after five passes whatever is
    // left stays.
    for (int pass = 0; pass < 5; ++pass) {
        std::filesystem::remove_all(folder, ignored);
        if (!std::filesystem::exists(folder, ignored))
            return;
    }
}
