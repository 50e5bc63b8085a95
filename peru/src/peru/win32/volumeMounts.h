#pragma once
// The mounts that count as volumes, and what a volume is called: the kernel's
// mount table with each device once (a bind or second mount of a device is
// one of its mount points, not a volume of its own), the root always kept.

#include <optional>
#include <string>
#include <vector>

#include "mountTable.h"

namespace peru::win32 {

// One mount per device, in table order; of a device's mounts "/" when it is
// one of them, else the first.
std::vector<MountEntry> volumeMounts(const std::vector<MountEntry> &mounts);

// "uuid:" and the file-system UUID, else the block device node ("/dev/sdb1"),
// else the mount point with a final "/".
std::string volumeNameOf(const MountEntry &mount);

// The mount point with a final "/".
std::string mountFolder(const MountEntry &mount);

// The upper mount exactly at the path (final "/" ignored); nullopt when the
// path is no mount point.
std::optional<MountEntry> mountAt(const std::vector<MountEntry> &mounts, const std::string &path);

} // namespace peru::win32
