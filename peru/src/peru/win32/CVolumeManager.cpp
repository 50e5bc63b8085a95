/*
 * Answers Windows-style volume questions on a Linux system: drive types, free space, volume names
 * and mount folders, labels, storage descriptors and serial numbers. A drive argument is an
 * absolute path on the volume; drivePath turns anything else into an empty string, which the
 * queries treat as no volume. Each query rereads the mount table and finds the mount holding or
 * sitting at the path. It then reaches the block device through the mount's major and minor
 * numbers, and reads sysfs files and udev properties of the whole disk. queryStorageDescriptor
 * writes a little-endian byte record that getSerialNumber and isDriveRemovable read back.
 */
#include "peru/win32/CVolumeManager.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <win32/winerror.h>

#include "peru/CConstArray.h"
#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/win32/CShellFolder.h"
#include "peru/win32/sysRoot.h"
#include "peru/win32/win32Errors.h"
#include "fileSystemProbe.h"
#include "localPaths.h"
#include "pathText.h"
#include "systemFileTexts.h"
#include "volumeMounts.h"

namespace peru::win32 {

namespace {

// Win32 error numbers given when a path exists but is not a mount point.
constexpr uint32_t ERROR_DIR_NOT_ROOT_CODE = 144;
constexpr uint32_t ERROR_NOT_A_REPARSE_POINT_CODE = 4390;
// Bytes before the serial text; the serial, when it fits, is copied right after them.
constexpr uint32_t DESCRIPTOR_HEADER_SIZE = 40;
// Buffer size that getSerialNumber and isDriveRemovable pass to queryStorageDescriptor.
constexpr uint32_t SERIAL_BUFFER_SIZE = 10000;
constexpr uint8_t SCSI_TYPE_CDROM = 5;

// Windows' STORAGE_BUS_TYPE numbers.
constexpr uint32_t BUS_ATA = 3;
constexpr uint32_t BUS_IEEE1394 = 4;
constexpr uint32_t BUS_FIBRE = 6;
constexpr uint32_t BUS_USB = 7;
constexpr uint32_t BUS_SATA = 11;
constexpr uint32_t BUS_SD = 12;
constexpr uint32_t BUS_MMC = 13;
constexpr uint32_t BUS_NVME = 17;

// Mount types reported as remote; getDriveTypeOf also counts any type starting with nfs.
const std::set<std::string> REMOTE_FILE_SYSTEMS = {"nfs",        "nfs4", "cifs", "smb3", "smbfs",
                                                   "fuse.sshfs", "9p",   "afs",  "ceph", "glusterfs"};

// Strips only the space character, not tabs; an all-space text gives an empty string.
std::string trimmedSpaces(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// A drive argument is a path on the volume; "" when it names none.
std::string drivePath(const String& drive) {
    const std::string path = trimmedSpaces(toUtf8(drive));
    return !path.empty() && path[0] == '/' ? path : std::string();
}

// Keeps the order of the texts, duplicates included.
P<IConstArray> arrayOf(const std::vector<std::string>& texts) {
    const P<CConstArray> array = CConstArray::create(__FILE__, __LINE__);
    for (const std::string& text : texts) array->add(fromUtf8(text).get());
    return array;
}

// Looks at the whole disk behind a partition. Any one of three tests marks it optical: the kernel
// name prefix sr, the udev CD-ROM flag, or the SCSI device type.
bool isOptical(const BlockDevice& device) {
    const BlockDevice disk = diskOf(device);
    return disk.name.compare(0, 2, "sr") == 0 || udevProperty(disk, "ID_CDROM") == "1" ||
           readSysLine(disk.sysFolder + "/device/type").value_or("") == std::to_string(SCSI_TYPE_CDROM);
}

// A missing sysfs file reads as 0, meaning not removable.
bool isRemovableDisk(const BlockDevice& device) {
    return readSysLine(diskOf(device).sysFolder + "/removable").value_or("0") == "1";
}

// udev's bus name decides first. Otherwise the first matching sysfs path fragment wins, in the
// order shown, and 0 means unknown. An SD or MMC device reports MMC only when its device type says
// so.
uint32_t busTypeOf(const BlockDevice& device) {
    const BlockDevice disk = diskOf(device);
    const std::string bus = udevProperty(disk, "ID_BUS");
    if (bus == "usb") return BUS_USB;
    if (bus == "ieee1394") return BUS_IEEE1394;
    if (bus == "ata") return udevProperty(disk, "ID_ATA_SATA") == "1" ? BUS_SATA : BUS_ATA;
    const std::string& folder = disk.sysFolder;
    if (folder.find("/usb") != std::string::npos) return BUS_USB;
    if (folder.find("/firewire") != std::string::npos) return BUS_IEEE1394;
    if (folder.find("/mmc") != std::string::npos || disk.name.compare(0, 6, "mmcblk") == 0) {
        return readSysLine(disk.sysFolder + "/device/type").value_or("") == "MMC" ? BUS_MMC : BUS_SD;
    }
    if (folder.find("/nvme") != std::string::npos) return BUS_NVME;
    if (folder.find("/ata") != std::string::npos) return BUS_ATA;
    if (folder.find("/rport-") != std::string::npos) return BUS_FIBRE;
    return 0;
}

// Uses udev's short serial, else the sysfs serial file, else an empty string.
std::string serialOf(const BlockDevice& device) {
    const BlockDevice disk = diskOf(device);
    std::string serial = udevProperty(disk, "ID_SERIAL_SHORT");
    if (serial.empty()) serial = readSysLine(disk.sysFolder + "/device/serial").value_or("");
    return serial;
}

[[noreturn]] void throwStorageError(const std::string& drive, const String& message) {
    throw CError(localizedText("peru.CVolumeManager.GetStoragePropertiesFailed",
                               "Error while retrieving storage properties for drive '%DRIVE%' (%MSG%).",
                               {{"%DRIVE%", fromUtf8(drive)}, {"%MSG%", message}}));
}

// Little-endian, the order u32At reads back; offset + 4 must lie within the buffer.
void putU32(uint8_t* bytes, uint32_t offset, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t u32At(const uint8_t* bytes, uint32_t offset) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// Returns -1 for anything that is not a hex digit, which decodeSerialText treats as invalid.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

std::u16string trimmedWide(const std::u16string& text) {
    const size_t start = text.find_first_not_of(u' ');
    return start == std::u16string::npos ? std::u16string()
                                         : text.substr(start, text.find_last_not_of(u' ') - start + 1);
}

} // namespace

CVolumeManager::CVolumeManager() = default;

P<IConstArray> CVolumeManager::getLogicalDrives() {
    std::vector<std::string> roots;
    for (const MountEntry& mount : volumeMounts(readMountTable())) roots.push_back(mountFolder(mount));
    return arrayOf(roots);
}

// Checks run in this order: no absolute path or mount, remote type, memory file system, no block
// device (fixed), optical, then the removable flag. So a removable optical disk reports
// DRIVE_CDROM.
uint32_t CVolumeManager::getDriveTypeOf(const String& drive) {
    const std::string path = drivePath(drive);
    const std::optional<MountEntry> mount = path.empty() ? std::nullopt : findMountOf(readMountTable(), path);
    if (!mount) return DRIVE_NO_ROOT_DIR;
    const std::string& type = mount->fileSystemType;
    if (REMOTE_FILE_SYSTEMS.count(type) || type.compare(0, 3, "nfs") == 0) return DRIVE_REMOTE;
    if (type == "tmpfs" || type == "ramfs") return DRIVE_RAMDISK;
    const std::optional<BlockDevice> device = findBlockDevice(mount->major, mount->minor);
    if (!device) return DRIVE_FIXED;
    if (isOptical(*device)) return DRIVE_CDROM;
    return isRemovableDisk(*device) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// Paths not starting with / get a trailing backslash instead of a slash, and an empty text fails
// as ENOENT. Either output pointer may be null. available counts blocks free to unprivileged users
// and totalFree counts all free blocks: 1000 blocks of 4096 bytes give 4096000.
void CVolumeManager::getDiskFreeSpace(const String& path, int64_t* available, int64_t* totalFree) {
    const std::string local = toUtf8(ensureTrailingSeparator(path));
    struct statvfs info {};
    if (local.empty() || ::statvfs(local.c_str(), &info) != 0) throwErrnoError(local.empty() ? ENOENT : errno, String());
    if (available) *available = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    if (totalFree) *totalFree = static_cast<int64_t>(info.f_bfree) * static_cast<int64_t>(info.f_frsize);
}

// Unlike getVolumeNameForMountPoint, any path inside the volume works, and the answer is its mount
// folder.
String CVolumeManager::getVolumePathName(const String& path) {
    const std::string local = drivePath(path);
    if (local.empty()) return String(null);
    const std::optional<MountEntry> mount = findMountOf(readMountTable(), local);
    return mount ? fromUtf8(mountFolder(*mount)) : String(null);
}

// The path must be the mount point itself. On failure, error, when given, tells whether the path
// exists (not a reparse point) or not (path not found); it is left untouched on success.
String CVolumeManager::getVolumeNameForMountPoint(const String& path, uint32_t* error) {
    const std::string local = drivePath(path);
    const std::optional<MountEntry> mount = local.empty() ? std::nullopt : mountAt(readMountTable(), local);
    if (mount) return fromUtf8(volumeNameOf(*mount));
    if (error) {
        struct stat info {};
        *error = !local.empty() && ::stat(local.c_str(), &info) == 0 ? ERROR_NOT_A_REPARSE_POINT_CODE
                                                                     : ERROR_PATH_NOT_FOUND;
    }
    return String(null);
}

// Searches every mount table entry, not only volume mounts, and lists each matching folder once,
// in table order.
P<IConstArray> CVolumeManager::getVolumePathNames(const String& volumeName) {
    const std::string wanted = toUtf8(volumeName);
    std::vector<std::string> folders;
    for (const MountEntry& mount : readMountTable()) {
        const std::string folder = mountFolder(mount);
        if (volumeNameOf(mount) == wanted && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return arrayOf(folders);
}

// Several mounts of one volume give one name.
P<IConstArray> CVolumeManager::listVolumes() {
    std::vector<std::string> names;
    for (const MountEntry& mount : volumeMounts(readMountTable())) {
        const std::string name = volumeNameOf(mount);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return arrayOf(names);
}

// Throws when the path is not a mount point, with the directory-not-root error if the path exists.
// The label comes from udev or, failing that, from probing the device node; a mount without a
// block device has an empty label.
String CVolumeManager::getVolumeLabel(const String& rootPath) {
    const std::string local = drivePath(rootPath);
    const std::optional<MountEntry> mount = local.empty() ? std::nullopt : mountAt(readMountTable(), local);
    if (!mount) {
        struct stat info {};
        throwWin32Error(!local.empty() && ::stat(local.c_str(), &info) == 0 ? ERROR_DIR_NOT_ROOT_CODE
                                                                            : ERROR_PATH_NOT_FOUND,
                        String());
    }
    std::string label;
    if (const std::optional<BlockDevice> device = findBlockDevice(mount->major, mount->minor)) {
        label = udevProperty(*device, "ID_FS_LABEL");
        if (label.empty()) label = probeFileSystem("/dev/" + device->name)["LABEL"];
    }
    return fromUtf8(label);
}

// Checks run in order, each throwing with its own message: a usable path, a mount, a block device,
// then a buffer of at least the header size. The whole buffer is zeroed first, so the
// serial-offset field stays 0 when no serial fits, and a copied serial is followed by a zero byte.
void CVolumeManager::queryStorageDescriptor(const String& drive, void* buffer, uint32_t size) {
    const std::string text = trimmedSpaces(toUtf8(drive));
    const std::string path = drivePath(drive);
    if (path.empty()) throwStorageError(text, String("Invalid drive letter"));
    const std::optional<MountEntry> mount = findMountOf(readMountTable(), path);
    if (!mount) throwStorageError(path, getSystemErrorText(ERROR_FILE_NOT_FOUND));
    const std::optional<BlockDevice> device = findBlockDevice(mount->major, mount->minor);
    if (!device) throwStorageError(path, getSystemErrorText(ERROR_INVALID_FUNCTION));
    if (!buffer || size < DESCRIPTOR_HEADER_SIZE) throwStorageError(path, getSystemErrorText(ERROR_INSUFFICIENT_BUFFER));
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    std::memset(bytes, 0, size);
    putU32(bytes, 0, DESCRIPTOR_HEADER_SIZE);
    bytes[REMOVABLE_MEDIA_OFFSET] = isRemovableDisk(*device) ? 1 : 0;
    putU32(bytes, BUS_TYPE_OFFSET, busTypeOf(*device));
    const std::string serial = serialOf(*device);
    // The serial is copied only if at least one byte of the buffer remains after it.
    if (!serial.empty() && DESCRIPTOR_HEADER_SIZE + serial.size() < size) {
        std::memcpy(bytes + DESCRIPTOR_HEADER_SIZE, serial.data(), serial.size());
        putU32(bytes, SERIAL_NUMBER_OFFSET_OFFSET, DESCRIPTOR_HEADER_SIZE);
    }
    // Records the header plus the serial plus one terminator byte, whether or not the serial was
    // copied; an 8-byte serial gives 49.
    putU32(bytes, 4, static_cast<uint32_t>(DESCRIPTOR_HEADER_SIZE + serial.size() + 1));
}

// A zero or out-of-range offset means no serial and gives an empty string. Otherwise the text is
// read up to its zero byte, trimmed of spaces and leading control characters, then decoded by
// decodeSerialText.
String CVolumeManager::getSerialNumber(const String& drive) {
    std::vector<uint8_t> buffer(SERIAL_BUFFER_SIZE);
    queryStorageDescriptor(drive, buffer.data(), SERIAL_BUFFER_SIZE);
    const uint32_t offset = u32At(buffer.data(), SERIAL_NUMBER_OFFSET_OFFSET);
    if (offset == 0 || offset >= SERIAL_BUFFER_SIZE) return String("");
    const char* start = reinterpret_cast<const char*>(buffer.data() + offset);
    std::string serial = trimmedSpaces(std::string(start, strnlen(start, SERIAL_BUFFER_SIZE - offset)));
    size_t first = 0;
    while (first < serial.size() && static_cast<uint8_t>(serial[first]) < 32) ++first;
    serial.erase(0, first);
    return serial.empty() ? String("") : decodeSerialText(fromUtf8(serial));
}

bool CVolumeManager::isDriveOptical(const String& drive) { return getDriveTypeOf(drive) == DRIVE_CDROM; }

bool CVolumeManager::isDriveRemote(const String& drive) { return getDriveTypeOf(drive) == DRIVE_REMOTE; }

bool CVolumeManager::isDriveRemovable(const String& drive) {
    // A mount without a block device (overlay, tmpfs, network) has no
    // storage descriptor; its drive type alone decides.
    const std::string path = drivePath(drive);
    const std::optional<MountEntry> mount = path.empty() ? std::nullopt : findMountOf(readMountTable(), path);
    if (mount && !findBlockDevice(mount->major, mount->minor)) return getDriveTypeOf(drive) == DRIVE_REMOVABLE;
    // From here on, a path that is not absolute or has no mount throws from
    // queryStorageDescriptor, whereas isDriveOptical and isDriveRemote just return false.
    std::vector<uint8_t> buffer(SERIAL_BUFFER_SIZE);
    queryStorageDescriptor(drive, buffer.data(), SERIAL_BUFFER_SIZE);
    const uint32_t bus = u32At(buffer.data(), BUS_TYPE_OFFSET);
    if (buffer[REMOVABLE_MEDIA_OFFSET] != 0) return true;
    // These bus types count as removable even when the disk's removable flag is 0.
    if (bus == BUS_IEEE1394 || bus == BUS_FIBRE || bus == BUS_USB || bus == BUS_SD || bus == BUS_MMC) return true;
    return getDriveTypeOf(drive) == DRIVE_REMOVABLE;
}

// A trailing slash is replaced by a backslash, an existing backslash is kept, and an empty path
// becomes one backslash.
String ensureTrailingBackslash(const String& path) {
    std::u16string text = toWide(path);
    if (!text.empty() && text.back() == u'\\') return fromWide(text);
    if (!text.empty() && text.back() == u'/') text.pop_back();
    return fromWide(text + u'\\');
}

// Paths starting with / get a final slash; anything else, empty included, goes to
// ensureTrailingBackslash.
String ensureTrailingSeparator(const String& path) {
    const std::u16string text = toWide(path);
    if (text.empty() || text[0] != u'/') return ensureTrailingBackslash(path);
    return text.back() == u'/' ? fromWide(text) : fromWide(text + u'/');
}

// Reads the text as hex digits in groups of four; each group gives two characters with its second
// pair first, so 4142 decodes to BA. The original text is returned instead, trimmed of spaces, if
// the length is not a multiple of four, any digit is not hex, or any byte lies outside printable
// ASCII 32 to 126.
String decodeSerialText(const String& text) {
    const std::u16string digits = toWide(text);
    std::u16string decoded;
    bool valid = digits.size() % 4 == 0;
    for (size_t block = 0; valid && block < digits.size(); block += 4) {
        for (size_t pair : {block + 2, block}) {
            const int high = hexValue(digits[pair]), low = hexValue(digits[pair + 1]);
            const int byte = high < 0 || low < 0 ? -1 : high * 16 + low;
            if (byte < 32 || byte > 126) {
                valid = false;
                break;
            }
            decoded += static_cast<char16_t>(byte);
        }
    }
    return fromWide(trimmedWide(valid ? decoded : digits));
}

// A CException from resolveShellURI, an empty URI, or a URI with no local path gives null.
// Otherwise the answer is the mount folder of the volume holding the path.
String driveRootPathOf(const P<IURI>& uri) {
    P<IURI> resolved;
    try {
        resolved = resolveShellURI(uri);
    } catch (const CException&) {
        return String(null);
    }
    if (!resolved || resolved->isEmpty()) return String(null);
    const std::string path = localPathOf(resolved.get());
    if (path.empty()) return String(null);
    return CVolumeManager().getVolumePathName(fromUtf8(path));
}

} // namespace peru::win32
