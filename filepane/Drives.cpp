/*
 * Works out which mount points count as drives and which of them a folder belongs to. MountPoints
 * passes the text of the mount table to ParseMountPoints, which filters it line by line;
 * DriveOfFolder compares path text against such a list and reads no file system.
 */
#include "filepane/Drives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 21> RealFileSystems{
    "ext2", "ext3", "ext4", "xfs",  "btrfs",   "vfat", "exfat", "msdos", "ntfs",    "ntfs3", "fuseblk",
    "nfs",  "nfs4", "cifs", "smb3", "iso9660", "udf",  "zfs",   "f2fs",  "hfsplus", "jfs"};

// The mount table writes a blank as \040 (and tab, newline and backslash likewise in octal).
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three digits must follow, and the bound keeps the look-ahead inside the string; a
        // backslash without them is copied as it stands. For \040 the sum is 0 * 64 + 4 * 8 + 0 =
        // 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool Holds(const std::string& mount, const std::string& folder) {
    if (mount == "/")
        return !folder.empty() && folder[0] == '/';
    // The prefix must end at a path boundary: /mnt/a holds /mnt/a and /mnt/a/x but not /mnt/ab.
    return folder.compare(0, mount.size(), mount) == 0 &&
           (folder.size() == mount.size() || folder[mount.size()] == '/');
}

} // namespace

std::vector<std::string> ParseMountPoints(const std::string& mountTable) {
    std::vector<std::string> points{"/"};
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type))
            continue;
        const bool real =
            std::find(RealFileSystems.begin(), RealFileSystems.end(), type) != RealFileSystems.end();
        if (!real)
            continue;
        // Unescaping waits until the fields are split, or a blank in the name would cut the path
        // short.
        point = Unescape(point);
        if (point.empty() || point[0] != '/' ||
            std::find(points.begin(), points.end(), point) != points.end())
            continue;
        points.push_back(point);
    }
    return points;
}

std::vector<std::string> MountPoints() {
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    return ParseMountPoints(text.str());
}

std::string DriveOfFolder(const std::string& folder, const std::vector<std::string>& mountPoints) {
    std::string best = "/";
    for (const std::string& mount : mountPoints)
        if (mount.size() > best.size() && Holds(mount, folder))
            best = mount;
    return best;
}
