// The drive box's "drives": mount points of real file systems, read from the mount table.
#pragma once

#include <string>
#include <vector>

// Mount points from the text of /proc/self/mounts: real file systems only (block devices, network
// and removable file systems), "/" first, each once, in table order.
std::vector<std::string> ParseMountPoints(const std::string& mountTable);

// The mount points of this machine.
std::vector<std::string> MountPoints();

// The "drive" of a folder: the longest mount point that holds it ("/" when none does).
std::string DriveOfFolder(const std::string& folder, const std::vector<std::string>& mountPoints);
