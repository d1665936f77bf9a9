// Other processes in a test or a benchmark: a body run in a forked child, waiting for a process to end,
// a process's resident memory and start-up environment, and the page cache dropped.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// Runs `body` in a forked child and returns its exit code (an exception or a signal gives 99).
int RunInChild(const std::function<int()>& body);

// Waits until the process ends, at most `boundMs`; true when it ended. For a child of this process it is
// reaped too and its wait status stored in `status` when that is not null.
bool WaitForExit(pid_t pid, int boundMs, int* status = nullptr);

// A process's resident memory (VmRSS) in KiB; 0 when it cannot be read.
long ResidentKiB(pid_t pid);

// The value of `name` in the environment the process was started with; nullopt when it has none.
std::optional<std::string> StartVariable(pid_t pid, const std::string& name);

// Drops the page cache so the next reads come from the disk; false where that is not permitted.
bool DropPageCache();
