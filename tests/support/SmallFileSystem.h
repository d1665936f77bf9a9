// A file system of a few hundred KB of its own (tmpfs), for what happens when a disk fills up part way.
// Mounting needs the right to mount (root, as in CI); where it is missing, Mounted() is false and the test
// skips to its injected failure instead.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <cstddef>
#include <string>

class SmallFileSystem {
public:
    explicit SmallFileSystem(size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    // Why it could not be mounted (for the test's skip message).
    const std::string& Why() const { return why_; }
    const std::string& Path() const { return folder_.Path(); }
    std::string File(const std::string& name) const { return folder_.File(name); }

    // Fills every free byte with a file of its own, then gives `leave` bytes back (in whole pages), so the
    // next write that needs more fails part way with "No space left on device".
    void Fill(size_t leave = 0);

private:
    ScratchFolder folder_{"tunaria-small-fs"};
    bool mounted_ = false;
    std::string why_;
};
