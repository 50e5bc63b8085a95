#pragma once
// The mounted file systems of this process (/proc/self/mountinfo below the
// system root) and the block devices behind them in /sys and the udev
// database, as the volume queries of the Windows layer need them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace peru::win32 {

struct MountEntry {
    uint32_t major = 0;
    uint32_t minor = 0;
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;
};

// One entry per line of a mountinfo text, pseudo file systems (proc, sysfs,
// cgroups and the like) left out; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(const std::string &text);
std::vector<MountEntry> readMountTable();
// The mount whose mount point is the longest whole-component prefix of the
// absolute path; of two mounts on one point, the later (the upper) one.
std::optional<MountEntry> findMountOf(const std::vector<MountEntry> &mounts, const std::string &path);

// The udev database's properties of a device: "b8:17" for a block device,
// "+pci:0000:00:02.0" for others; nullopt without an entry.
std::optional<std::map<std::string, std::string>> readUdevProperties(const std::string &deviceKey);
// Whether the udev database exists at all.
bool hasUdevDatabase();

struct BlockDevice {
    // The machine path of the device's /sys folder, such as
    // "/sys/devices/pci0000:00/.../block/sdb/sdb1".
    std::string sysFolder;
    std::string name;
    std::string devNumber;
    bool isPartition = false;
};

// The block device of a device number; nullopt when /sys does not know it.
std::optional<BlockDevice> findBlockDevice(uint32_t major, uint32_t minor);
// A block device by its kernel name ("sdb1"); nullopt when unknown.
std::optional<BlockDevice> findBlockDeviceByName(const std::string &name);
// The whole disk of a partition; the device itself when it is a disk.
BlockDevice diskOf(const BlockDevice &device);
// A property of the device's udev entry; empty when absent.
std::string udevProperty(const BlockDevice &device, const std::string &name);

} // namespace peru::win32
