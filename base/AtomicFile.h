// Replacing a whole file so that a reader, or a crash, sees the former file or the new one, never a part.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The steps of an atomic write, in order; a failure names the one that went wrong.
enum class AtomicWriteStep {
    None,
    CreateTemporary, // the temporary file beside the target
    SetMode,         // AtomicWriteOptions::ExactMode on the temporary file
    Write,
    Flush,       // the temporary file's data to the disk
    Rename,      // the temporary file over the target
    FlushFolder, // the folder, so that the rename itself lasts
};

struct AtomicWriteOptions {
    mode_t CreateMode = 0666;        // the temporary file's mode; the umask applies
    std::optional<mode_t> ExactMode; // set as it is afterwards (the mode of a file being replaced)
    int FolderFd = -1;               // the target's folder, open already; else it is opened for the last step
    // The data go to an unnamed file (O_TMPFILE) that is named only once it is whole, just before the
    // rename, so a writer killed while writing leaves nothing. Off, or where the file system has no
    // unnamed files, the temporary file is named from the start.
    bool UnnamedTemporary = true;
};

struct AtomicWriteResult {
    int Error = 0; // errno of the failing step; 0 when the file was replaced
    AtomicWriteStep FailedStep = AtomicWriteStep::None;
};

// Replaces `path` by `bytes`: a new temporary file in the same folder takes every byte, is flushed to the
// disk, renamed over `path`, and then the folder is flushed. A failure before the rename leaves the former
// file untouched and removes the temporary file; only FlushFolder can fail with the new file in place.
// `path` is used as it is: a symbolic link there is replaced, not followed. Temporary files of `path`
// that a killed writer left behind are removed first (RemoveAbandonedTemporaries).
AtomicWriteResult WriteFileAtomic(const std::string& path, std::string_view bytes,
                                  const AtomicWriteOptions& options = {});

// The same, with the temporary file's contents written by `fill` (given its descriptor, at offset 0; it
// returns 0 or the errno of what failed, reported as the Write step): for contents made from another
// file, such as a whole MP3 file with its tag changed, which need not be held in memory.
AtomicWriteResult WriteFileAtomicWith(const std::string& path, const std::function<int(int fd)>& fill,
                                      const AtomicWriteOptions& options = {});

// Makes every write of this process name its temporary file from the start, as it does on a file system
// without unnamed files: how the tests run that way.
void UseNamedTemporariesOnly(bool namedOnly);

// The temporary files of `path` are named this prefix followed by six letters or digits: "." and the
// target's name (cut to 200 bytes, so the whole name fits), ".tunaria-" at the end, in the target's
// folder. No other program names its files so, and only these are ever removed as abandoned.
std::string AtomicTemporaryPrefix(const std::string& path);

// Removes the temporary files of `path` whose writer has ended. A writer holds an exclusive lock
// (flock) on its temporary file from before the file has a name until after the rename, and the lock
// goes with the process, so a temporary file that can be locked has been abandoned; one whose writer
// still runs is left alone.
void RemoveAbandonedTemporaries(const std::string& path);
