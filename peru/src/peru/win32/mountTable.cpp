/*
 * Parses the mountinfo text of this process into MountEntry records and finds the mount that holds
 * a path. It also follows a mount's device number to its block device in /sys and to its
 * properties in the udev database. The calls can be chained: readMountTable, findMountOf with an
 * absolute path, findBlockDevice with the entry's major and minor, diskOf for the whole disk, then
 * udevProperty. Files are reached by machine path through readSysFile, readSysLine, readSysLink
 * and sysPath, and /sys link targets are resolved as text. Nothing is cached between calls.
 */
#include "mountTable.h"

#include <set>
#include <sstream>
#include <sys/stat.h>

#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

// Mounts of exactly these types are dropped by parseMountInfo; other fuse.* types stay.
const std::set<std::string> PSEUDO_FILE_SYSTEMS = {
    "proc",       "sysfs",      "cgroup", "cgroup2",  "devpts",    "mqueue",    "tracefs",         "debugfs",
    "securityfs", "pstore",     "bpf",    "configfs", "fusectl",   "hugetlbfs", "autofs",          "binfmt_misc",
    "efivarfs",   "rpc_pipefs", "nsfs",   "squashfs", "selinuxfs", "devtmpfs",  "fuse.gvfsd-fuse",
};

// Undoes the octal escapes of blanks, tabs, line ends and backslashes.
std::string unescapeMountText(const std::string &text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by three octal digits becomes that byte, so \040 turns back into a
        // blank. A backslash followed by anything else is copied unchanged.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                result += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Accepts only decimal major:minor with both sides present: 8:17 gives 8 and 17, while 8:, :17 and
// 8:-1 are refused. The nine-digit limit keeps stoul's result within uint32_t.
bool parseDeviceNumber(const std::string &text, uint32_t &major, uint32_t &minor) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string majorText = text.substr(0, colon), minorText = text.substr(colon + 1);
    if (majorText.find_first_not_of("0123456789") != std::string::npos ||
        minorText.find_first_not_of("0123456789") != std::string::npos || majorText.size() > 9 || minorText.size() > 9)
        return false;
    major = static_cast<uint32_t>(std::stoul(majorText));
    minor = static_cast<uint32_t>(std::stoul(minorText));
    return true;
}

// Matches whole path components only: /mnt/data holds /mnt/data and /mnt/data/x but not
// /mnt/database, and / holds every absolute path.
bool isWithin(const std::string &path, const std::string &mountPoint) {
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

// "/sys/dev/block/" joined with a relative link target, ".." resolved.
std::string resolveBelow(const std::string &folder, const std::string &target) {
    std::vector<std::string> parts;
    // Callers pass a non-empty target. A relative one is joined to the folder; an absolute one is
    // used alone.
    std::istringstream in(target[0] == '/' ? target : folder + "/" + target);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".") continue;
        // A '..' at the top is dropped, so the result never climbs above /. For example, folder
        // /sys/dev/block with ../../devices/x/block/sda gives /sys/devices/x/block/sda.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string &p : parts) result += "/" + p;
    return result.empty() ? "/" : result;
}

// /a/b gives /a; both /a and a text without a slash give /.
std::string parentFolder(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// With no slash, npos + 1 wraps to 0 and the whole text is returned.
std::string lastName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// devNumber is empty when the dev file is unreadable. isPartition only says whether a partition
// file can be read in the folder.
BlockDevice deviceAt(const std::string &sysFolder) {
    BlockDevice device;
    device.sysFolder = sysFolder;
    device.name = lastName(sysFolder);
    device.devNumber = readSysLine(sysFolder + "/dev").value_or("");
    device.isPartition = readSysFile(sysFolder + "/partition").has_value();
    return device;
}

} // namespace

std::vector<MountEntry> parseMountInfo(const std::string &text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Fields are split on whitespace. Blanks inside paths are escaped in the text, so they
        // never split a field, and unescapeMountText restores them.
        std::istringstream fields(line);
        std::vector<std::string> parts;
        std::string field;
        while (fields >> field) parts.push_back(field);
        // id, parent, major:minor, root, mount point, options, optional
        // fields..., "-", type, source, super options.
        size_t separator = 6;
        while (separator < parts.size() && parts[separator] != "-") ++separator;
        // The '-' is searched from index 6 because six fixed fields come before the optional ones.
        // Lines with fewer than seven fields, or without a type and source after the separator,
        // are skipped.
        if (parts.size() < 7 || separator + 2 >= parts.size()) continue;
        MountEntry entry;
        if (!parseDeviceNumber(parts[2], entry.major, entry.minor)) continue;
        entry.mountPoint = unescapeMountText(parts[4]);
        entry.fileSystemType = parts[separator + 1];
        entry.source = unescapeMountText(parts[separator + 2]);
        // The mount point is checked after unescaping, so an empty or relative point is left out.
        if (entry.mountPoint.empty() || entry.mountPoint[0] != '/') continue;
        if (PSEUDO_FILE_SYSTEMS.count(entry.fileSystemType)) continue;
        mounts.push_back(entry);
    }
    return mounts;
}

std::vector<MountEntry> readMountTable() {
    std::optional<std::string> text = readSysFile("/proc/self/mountinfo");
    return text ? parseMountInfo(*text) : std::vector<MountEntry>();
}

std::optional<MountEntry> findMountOf(const std::vector<MountEntry> &mounts, const std::string &path) {
    std::optional<MountEntry> best;
    for (const MountEntry &mount : mounts) {
        if (!isWithin(path, mount.mountPoint)) continue;
        // >= lets a later mount on the same point replace an earlier one. A relative path matches
        // no mount.
        if (!best || mount.mountPoint.size() >= best->mountPoint.size()) best = mount;
    }
    return best;
}

std::optional<std::map<std::string, std::string>> readUdevProperties(const std::string &deviceKey) {
    // An empty key or one with '/' is refused, so the read stays inside /run/udev/data.
    if (deviceKey.empty() || deviceKey.find('/') != std::string::npos) return std::nullopt;
    std::optional<std::string> text = readSysFile("/run/udev/data/" + deviceKey);
    if (!text) return std::nullopt;
    std::map<std::string, std::string> properties;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only E: lines carry properties: E:ID_FS_TYPE=ext4 gives ID_FS_TYPE with ext4. Lines
        // without '=' are skipped, and a repeated name keeps its last value.
        if (line.compare(0, 2, "E:") != 0) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        properties[line.substr(2, equals - 2)] = line.substr(equals + 1);
    }
    return properties;
}

bool hasUdevDatabase() {
    struct stat info {};
    // True only when the path exists and is a folder.
    return stat(sysPath("/run/udev/data").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<BlockDevice> findBlockDevice(uint32_t major, uint32_t minor) {
    // Major 0 is refused before any lookup.
    if (major == 0) return std::nullopt;
    const std::string link = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    std::optional<std::string> target = readSysLink(link);
    if (!target || target->empty()) return std::nullopt;
    // The link target is relative to /sys/dev/block, so it is resolved against that folder to get
    // the device's /sys folder.
    return deviceAt(resolveBelow("/sys/dev/block", *target));
}

std::optional<BlockDevice> findBlockDeviceByName(const std::string &name) {
    // Names that could lead out of /sys/class/block are refused.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
    std::optional<std::string> target = readSysLink("/sys/class/block/" + name);
    if (!target || target->empty()) return std::nullopt;
    return deviceAt(resolveBelow("/sys/class/block", *target));
}

BlockDevice diskOf(const BlockDevice &device) {
    // A partition's folder sits inside its disk's folder, so the parent (.../block/sdb for
    // .../block/sdb/sdb1) is read as the disk.
    return device.isPartition ? deviceAt(parentFolder(device.sysFolder)) : device;
}

std::string udevProperty(const BlockDevice &device, const std::string &name) {
    if (device.devNumber.empty()) return std::string();
    // The database key of a block device is b followed by its major:minor, such as b8:17.
    std::optional<std::map<std::string, std::string>> properties = readUdevProperties("b" + device.devNumber);
    if (!properties) return std::string();
    const auto found = properties->find(name);
    return found == properties->end() ? std::string() : found->second;
}

} // namespace peru::win32
