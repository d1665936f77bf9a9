// Private to the layer: what its parts share. The error code, handles, thread ids and the clock, the desktop
// folder and endpoint (Desktop.cpp, Endpoint.cpp), hooks (Hooks.cpp) and the volume (Sound.cpp). The wire
// between processes is platform/Wire.h, the windows platform/WindowTable.h, the queues platform/Queues.h.
#pragma once

#include "platform/Hooks.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::detail {

void SetErrorCode(int error);

// A handle is the owner's process id in the high 32 bits and a per-process counter in the low ones, so any
// process can tell whom to ask about it; the owner checks that it really holds it.
uint64_t NewHandle();
inline uint64_t HandleValue(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <class H> H ToHandle(uint64_t value) {
    return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}
inline pid_t HandleOwner(uint64_t value) {
    return static_cast<pid_t>(value >> 32);
}

pid_t CurrentTid();
uint64_t MonotonicMs();

// 0 once the desktop folder has been made and checked (once per process), else the errno that says why not.
int CheckedDesktop();
std::string DesktopFile(const char* name);

// Every other process with an endpoint on the desktop, in ascending order of process id.
std::vector<pid_t> DesktopPeers();

// Starts this process's endpoint and its serving thread (once); false when the desktop cannot be used.
bool EnsureEndpoint();

// Has the endpoint's thread call RemoveHooksOf(pid) once that process has ended.
void WatchProcessExit(pid_t pid);

// Hooks (Hooks.cpp).
bool InstallHookHere(DWORD threadId, const std::string& libraryPath, const std::string& symbol,
                     pid_t installer, uint64_t& handle, int& error);
// Removes the hook when `requester` is the process that installed it: 0, else ESRCH (no such hook) or
// EACCES (another process's hook; it goes when that process does, or with this one).
int RemoveHookHere(uint64_t handle, pid_t requester);
void RemoveHooksOf(pid_t installer);
void RunGetMessageHooks(MSG* msg, UINT removeFlag);

// Volume (Sound.cpp).
void VolumeChanged();

} // namespace platform::detail
