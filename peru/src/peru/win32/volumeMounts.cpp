/*
 * Reduces the kernel's mount table to one entry per device and gives each volume a name.
 * volumeMounts keys devices by their major/minor pair and remembers each device's slot in the
 * output. A later "/" mount of the same device therefore replaces the earlier entry in place, and
 * table order stays the same. volumeNameOf prefers the udev file-system UUID, then a probed UUID,
 * then the device node, and falls back to the mount folder when no block device matches.
 */
#include "volumeMounts.h"

#include <map>

#include "fileSystemProbe.h"

namespace peru::win32 {

namespace {

// A lone "/" is kept, so "//" becomes "/" and "/mnt/" becomes "/mnt".
std::string withoutFinalSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

std::vector<MountEntry> volumeMounts(const std::vector<MountEntry> &mounts) {
    std::vector<MountEntry> volumes;
    std::map<std::pair<uint32_t, uint32_t>, size_t> byDevice;
    for (const MountEntry &mount : mounts) {
        const auto device = std::make_pair(mount.major, mount.minor);
        const auto known = byDevice.find(device);
        if (known == byDevice.end()) {
            byDevice[device] = volumes.size();
            volumes.push_back(mount);
        } else if (mount.mountPoint == "/") {
            volumes[known->second] = mount;
        }
    }
    return volumes;
}

std::string volumeNameOf(const MountEntry &mount) {
    if (const std::optional<BlockDevice> device = findBlockDevice(mount.major, mount.minor)) {
        std::string uuid = udevProperty(*device, "ID_FS_UUID");
        if (uuid.empty()) uuid = probeFileSystem("/dev/" + device->name)["UUID"];
        return uuid.empty() ? "/dev/" + device->name : "uuid:" + uuid;
    }
    return mountFolder(mount);
}

std::string mountFolder(const MountEntry &mount) {
    return mount.mountPoint == "/" ? mount.mountPoint : mount.mountPoint + "/";
}

std::optional<MountEntry> mountAt(const std::vector<MountEntry> &mounts, const std::string &path) {
    const std::string wanted = withoutFinalSlashes(path);
    std::optional<MountEntry> found;
    for (const MountEntry &mount : mounts) {
        // There is no break here: when several mounts share the point, the last match in table
        // order is returned.
        if (mount.mountPoint == wanted) found = mount;
    }
    return found;
}

} // namespace peru::win32
