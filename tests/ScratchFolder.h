#pragma once
// Removing a test's scratch folder while a player or peer it started may still be exiting: such a process
// deletes its own socket at the same moment, and a plain remove_all then throws from a destructor or an exit
// handler and aborts a test that passed. Vanished entries are fine; a few passes finish the job.
#include <filesystem>

namespace testsupport {

inline void RemoveScratchFolder(const std::filesystem::path& folder) {
    for (int pass = 0; pass < 5; ++pass) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (!std::filesystem::exists(folder, ignored)) {
            return;
        }
    }
}

} // namespace testsupport
