// Scratch folders: a temporary folder of a test's (or a benchmark's) own, removed with all it holds at the
// end, and whole files written into it and read back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Writes a whole file and returns its path; throws when it cannot be written.
std::string WriteFile(const std::string& path, const Bytes& data);
std::string WriteFile(const std::string& path, std::string_view text);

// A whole file, or nothing when it cannot be read.
Bytes ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);

class ScratchFolder {
public:
    // A new folder "<stem>-XXXXXX" in $TMPDIR, else /tmp; throws when none can be made.
    explicit ScratchFolder(const std::string& stem = "tunaria-test");
    // Removes the folder and all it holds, but only in the process that made it: a forked child that
    // exits leaves its parent's folder alone.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Where `name` (which may hold subfolders) is in the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes the file `name` whole (WriteFile) and returns its path.
    std::string Write(const std::string& name, const Bytes& data) const {
        return WriteFile(File(name), data);
    }
    std::string Write(const std::string& name, std::string_view text) const {
        return WriteFile(File(name), text);
    }

private:
    std::string path_;
    pid_t owner_;
};

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Removes a folder and all it holds, also one left unwritable by a test, and also while a process the test
// started (a player, a peer) deletes its own socket in it at the same moment: vanished entries are fine
// and a few passes finish the job.
void RemoveScratchFolder(const std::string& folder);
