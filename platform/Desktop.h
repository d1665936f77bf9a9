// The desktop folder and who may talk to this process.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// The desktop folder of this user: $XDG_RUNTIME_DIR/tunaria when XDG_RUNTIME_DIR is set and absolute, else
// /tmp/tunaria-<uid>. Taken once, at the first call of the layer that needs it.
std::string DesktopFolderPath();

// Creates the folder (mode 0700) when it is missing and checks it: a real folder (not a link), owned by the
// calling user, with no rights for group or others. Returns 0 when it may be used, else the errno that says
// why not (EPERM for a folder of another user or with a wrong mode, ENOTDIR, ...).
int PrepareDesktopFolder(const std::string& path);

// Whether a peer with these credentials may be served: only the calling process's own user.
bool PeerAllowed(uid_t peerUid);

} // namespace platform
