// Replacing a whole file so that a reader, or a crash, sees the former file or the new one, never a part.
#pragma once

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
    Flush, // the temporary file's data to the disk
    Close,
    Rename,      // the temporary file over the target
    FlushFolder, // the folder, so that the rename itself lasts
};

struct AtomicWriteOptions {
    mode_t CreateMode = 0666;        // the temporary file's mode; the umask applies
    std::optional<mode_t> ExactMode; // set as it is afterwards (the mode of a file being replaced)
    int FolderFd = -1;               // the target's folder, open already; else it is opened for the last step
};

struct AtomicWriteResult {
    int Error = 0; // errno of the failing step; 0 when the file was replaced
    AtomicWriteStep FailedStep = AtomicWriteStep::None;
};

// Replaces `path` by `bytes`: a new temporary file in the same folder takes every byte, is flushed to the
// disk, renamed over `path`, and then the folder is flushed. A failure before the rename leaves the former
// file untouched and removes the temporary file; only FlushFolder can fail with the new file in place.
// `path` is used as it is: a symbolic link there is replaced, not followed.
AtomicWriteResult WriteFileAtomic(const std::string& path, std::string_view bytes,
                                  const AtomicWriteOptions& options = {});

// The temporary files of `path` are named this prefix followed by six letters or digits: "." and the
// target's name (cut to 200 bytes, so the whole name fits), "." at the end, in the target's folder.
std::string AtomicTemporaryPrefix(const std::string& path);
