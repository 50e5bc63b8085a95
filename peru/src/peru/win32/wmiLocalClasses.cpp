/*
 * Builds WMI-style objects for the local machine from Linux sources: DRM cards under
 * /sys/class/drm, the mount table, udev properties and statvfs. Each public function creates fresh
 * CWmiObject instances, sets named properties as WmiVariant values and returns them as IWmiObject
 * pointers. The functions keep no state of their own between calls. Queries chain from a logical
 * disk (a path inside a mount) to its block device as the partition, and from a partition name to
 * its whole disk as the drive.
 */
#include "wmiLocalClasses.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sys/statvfs.h>

#include "fileSystemProbe.h"
#include "mountTable.h"
#include "pathText.h"
#include "peru/createObject.h"
#include "peru/win32/CWmiObject.h"
#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

// Win32_LogicalDisk drive types.
constexpr uint32_t DRIVE_REMOVABLE = 2;
constexpr uint32_t DRIVE_FIXED = 3;
constexpr uint32_t DRIVE_REMOTE = 4;
constexpr uint32_t DRIVE_CDROM = 5;
constexpr uint32_t DRIVE_RAMDISK = 6;

// File-system types reported as network drives; in driveType, any type that starts with "nfs"
// counts as well.
const std::set<std::string> REMOTE_FILE_SYSTEMS = {"nfs",        "nfs4", "cifs", "smb3", "smbfs",
                                                   "fuse.sshfs", "9p",   "afs",  "ceph", "glusterfs"};

// Decodes the value as UTF-8 and stores it as the wide text of a WMI string variant.
WmiVariant text(const std::string &value) { return WmiVariant::fromText(toWide(fromUtf8(value))); }

// An empty value becomes a WMI null, so a caller sees no value instead of an empty string.
WmiVariant textOrNull(const std::string &value) { return value.empty() ? WmiVariant::null() : text(value); }

// The text after the last '/'. With no '/', find_last_of gives npos and npos + 1 wraps to 0, so
// the whole string is returned, and "" stays "".
std::string lastName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

std::string upper(std::string value) {
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char &c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return value;
}

// The 32-bit serial of the volume as Windows prints it: FAT and NTFS ids
// ("1A2B-3C4D", "1A2B3C4D"); the 128-bit ids of other file systems have no
// such form.
std::string volumeSerial(const std::string &uuid) {
    std::string digits;
    for (const char c : uuid)
        if (c != '-') digits += c;
    // Only 8 or 16 hex digits, counted after the dashes are dropped, are accepted: "1a2b-3c4d"
    // gives "1A2B3C4D". A 32-digit UUID gives "", and so a null VolumeSerialNumber.
    if (digits.size() != 8 && digits.size() != 16) return std::string();
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::string();
    // NTFS serials are 64-bit; Windows shows their low 32 bits.
    return upper(digits.substr(digits.size() - 8));
}

// Any one sign marks a device as optical: an "sr" kernel name, udev's ID_CDROM set to "1", or an
// iso9660 or udf file system.
bool isOptical(const BlockDevice &device, const MountEntry &mount) {
    return device.name.compare(0, 2, "sr") == 0 || udevProperty(device, "ID_CDROM") == "1" ||
           mount.fileSystemType == "iso9660" || mount.fileSystemType == "udf";
}

uint32_t driveType(const MountEntry &mount, const std::optional<BlockDevice> &device) {
    // The order matters: the file-system type decides network and RAM drives before any device is
    // consulted, so tmpfs never reaches the block-device checks. A mount with no block device that
    // is neither network nor RAM counts as fixed.
    if (REMOTE_FILE_SYSTEMS.count(mount.fileSystemType) || mount.fileSystemType.compare(0, 4, "nfs") == 0)
        return DRIVE_REMOTE;
    if (mount.fileSystemType == "tmpfs" || mount.fileSystemType == "ramfs") return DRIVE_RAMDISK;
    if (!device) return DRIVE_FIXED;
    if (isOptical(*device, mount)) return DRIVE_CDROM;
    // Removability is read from the whole disk, not the partition; a missing file reads as "0".
    if (readSysLine(diskOf(*device).sysFolder + "/removable").value_or("0") == "1") return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

P<IWmiObject> logicalDisk(const MountEntry &mount) {
    P<CWmiObject> disk = createObject<CWmiObject>(__FILE__, __LINE__);
    const std::optional<BlockDevice> device = findBlockDevice(mount.major, mount.minor);
    disk->set(String("DeviceID"), text(mount.mountPoint));
    disk->set(String("FileSystem"), text(mount.fileSystemType));
    disk->set(String("DriveType"), WmiVariant::fromUInt32(driveType(mount, device)));
    // The struct is zero-initialised. When statvfs fails, FreeSpace is set to null and Size is not
    // set at all.
    struct statvfs space {};
    if (statvfs(mount.mountPoint.c_str(), &space) == 0) {
        // Sizes are sent as decimal text. Widening to uint64_t before multiplying avoids 32-bit
        // overflow; for example, 3,000,000 free blocks of 4096 bytes gives "12288000000".
        disk->set(String("FreeSpace"), text(std::to_string(uint64_t(space.f_bfree) * space.f_frsize)));
        disk->set(String("Size"), text(std::to_string(uint64_t(space.f_blocks) * space.f_frsize)));
    } else {
        disk->set(String("FreeSpace"), WmiVariant::null());
    }
    std::string label = device ? udevProperty(*device, "ID_FS_LABEL") : std::string();
    std::string uuid = device ? udevProperty(*device, "ID_FS_UUID") : std::string();
    // The mount source is probed only when udev lacks the label or the UUID, and the probe fills
    // in only the missing one.
    if (label.empty() || uuid.empty()) {
        std::map<std::string, std::string> probed = probeFileSystem(mount.source);
        if (label.empty()) label = probed["LABEL"];
        if (uuid.empty()) uuid = probed["UUID"];
    }
    disk->set(String("VolumeLabel"), textOrNull(label));
    disk->set(String("VolumeSerialNumber"), textOrNull(volumeSerial(uuid)));
    return disk;
}

// udev's ID_BUS is preferred. Without it, the sysfs path is searched for a "/usb" or "/ata"
// segment, and anything else is reported as SCSI.
std::string interfaceType(const BlockDevice &disk) {
    const std::string bus = udevProperty(disk, "ID_BUS");
    if (bus == "usb") return "USB";
    if (bus == "ata") return "IDE";
    if (bus == "ieee1394") return "1394";
    if (bus == "scsi") return "SCSI";
    if (disk.sysFolder.find("/usb") != std::string::npos) return "USB";
    if (disk.sysFolder.find("/ata") != std::string::npos) return "IDE";
    return "SCSI";
}

std::string diskSerial(const BlockDevice &disk) {
    std::string serial = udevProperty(disk, "ID_SERIAL_SHORT");
    if (serial.empty()) serial = readSysLine(disk.sysFolder + "/device/serial").value_or("");
    // Trims spaces at both ends, so "  AB12 " gives "AB12". An empty or all-space serial gives "",
    // which textOrNull turns into null.
    const size_t start = serial.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : serial.substr(start, serial.find_last_not_of(' ') - start + 1);
}

std::optional<MountEntry> mountOfDeviceId(const std::string &deviceId) {
    // Only an absolute path is accepted; findMountOf then looks for the mount holding it in the
    // freshly read table.
    if (deviceId.empty() || deviceId[0] != '/') return std::nullopt;
    return findMountOf(readMountTable(), deviceId);
}

} // namespace

std::vector<P<IWmiObject>> videoControllers() {
    std::vector<P<IWmiObject>> controllers;
    for (const std::string &card : listSysFolder("/sys/class/drm")) {
        // Only entries named "card" followed by nothing but digits, such as "card0", are taken; a
        // name like "card0-HDMI-A-1" is skipped.
        if (card.size() <= 4 || card.compare(0, 4, "card") != 0 ||
            card.find_first_not_of("0123456789", 4) != std::string::npos)
            continue;
        const std::string device = "/sys/class/drm/" + card + "/device";
        P<CWmiObject> controller = createObject<CWmiObject>(__FILE__, __LINE__);
        // DeviceIDs are numbered from 1 in listing order, counting only the accepted cards.
        controller->set(String("DeviceID"), text("VideoController" + std::to_string(controllers.size() + 1)));
        const std::string slot = lastName(readSysLink(device).value_or(""));
        std::string name;
        // The PCI slot name is the last part of the device link's target, and the udev database's
        // model name is looked up for that slot.
        if (auto properties = readUdevProperties("+pci:" + slot)) name = (*properties)["ID_MODEL_FROM_DATABASE"];
        if (name.empty()) {
            const std::string vendor = readSysLine(device + "/vendor").value_or("0x0000");
            const std::string model = readSysLine(device + "/device").value_or("0x0000");
            // Without a database name, the first two characters (the "0x") are cut from each id:
            // "0x1234" and "0xabcd" give "PCI\VEN_1234&DEV_ABCD".
            name = "PCI\\VEN_" + upper(vendor.substr(vendor.size() > 2 ? 2 : 0)) + "&DEV_" +
                   upper(model.substr(model.size() > 2 ? 2 : 0));
        }
        controller->set(String("Name"), text(name));
        const std::string driver = lastName(readSysLink(device + "/driver").value_or(""));
        controller->set(String("InstalledDisplayDrivers"), textOrNull(driver));
        controller->set(String("DriverVersion"),
                        textOrNull(driver.empty() ? std::string()
                                                  : readSysLine("/sys/module/" + driver + "/version").value_or("")));
        const std::string vram = readSysLine(device + "/mem_info_vram_total").value_or("");
        // Only plain digit strings shorter than 19 characters are parsed, so std::stoull can
        // neither throw nor overflow. Otherwise AdapterRAM is left unset.
        if (!vram.empty() && vram.find_first_not_of("0123456789") == std::string::npos && vram.size() < 19)
            controller->set(String("AdapterRAM"), WmiVariant::fromUInt64(std::stoull(vram)));
        controller->set(String("ConfigManagerErrorCode"), WmiVariant::fromUInt32(0));
        controllers.push_back(P<IWmiObject>(controller.get()));
    }
    return controllers;
}

std::vector<P<IWmiObject>> logicalDisks(const std::string *deviceId) {
    std::vector<P<IWmiObject>> disks;
    // With a device id, the result is the one mount holding that path, or nothing. Without one,
    // every entry of the mount table gives a disk.
    if (deviceId) {
        if (std::optional<MountEntry> mount = mountOfDeviceId(*deviceId)) disks.push_back(logicalDisk(*mount));
        return disks;
    }
    for (const MountEntry &mount : readMountTable()) disks.push_back(logicalDisk(mount));
    return disks;
}

std::vector<P<IWmiObject>> partitionsOfLogicalDisk(const std::string &deviceId) {
    std::vector<P<IWmiObject>> partitions;
    const std::optional<MountEntry> mount = mountOfDeviceId(deviceId);
    if (!mount) return partitions;
    const std::optional<BlockDevice> device = findBlockDevice(mount->major, mount->minor);
    if (!device) return partitions;
    // Gives at most one partition, the mount's block device, named by its kernel name rather than
    // its /dev path.
    P<CWmiObject> partition = createObject<CWmiObject>(__FILE__, __LINE__);
    partition->set(String("DeviceID"), text(device->name));
    partitions.push_back(P<IWmiObject>(partition.get()));
    return partitions;
}

std::vector<P<IWmiObject>> drivesOfPartition(const std::string &partitionId) {
    std::vector<P<IWmiObject>> drives;
    const std::optional<BlockDevice> device = findBlockDeviceByName(partitionId);
    if (!device) return drives;
    // diskOf gives the whole disk of the partition; the disk's /dev path, not the partition's,
    // becomes the drive's DeviceID.
    const BlockDevice disk = diskOf(*device);
    const bool removable = readSysLine(disk.sysFolder + "/removable").value_or("0") == "1";
    P<CWmiObject> drive = createObject<CWmiObject>(__FILE__, __LINE__);
    drive->set(String("DeviceID"), text("/dev/" + disk.name));
    drive->set(String("MediaType"), text(removable ? "Removable Media" : "Fixed hard disk media"));
    drive->set(String("InterfaceType"), text(interfaceType(disk)));
    drive->set(String("SerialNumber"), textOrNull(diskSerial(disk)));
    drive->set(String("Model"), textOrNull(readSysLine(disk.sysFolder + "/device/model").value_or("")));
    drives.push_back(P<IWmiObject>(drive.get()));
    return drives;
}

} // namespace peru::win32
