#pragma once
// The volume questions of the disk file system, answered from the kernel's
// mount table, statvfs, /sys and the udev database (all below the system
// root). Volumes are mounts: a drive argument is a path on the volume, and a
// volume's name is "uuid:" + its file-system UUID, its device node, or its
// mount point. Letters ("C:") name no volume here.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IConstArray.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::win32 {

class CVolumeManager : public CObject {
public:
    // Drive types as Windows numbers them.
    static constexpr uint32_t DRIVE_UNKNOWN = 0;
    static constexpr uint32_t DRIVE_NO_ROOT_DIR = 1;
    static constexpr uint32_t DRIVE_REMOVABLE = 2;
    static constexpr uint32_t DRIVE_FIXED = 3;
    static constexpr uint32_t DRIVE_REMOTE = 4;
    static constexpr uint32_t DRIVE_CDROM = 5;
    static constexpr uint32_t DRIVE_RAMDISK = 6;

    // Offsets of the storage descriptor's fields, as Windows lays it out.
    static constexpr uint32_t REMOVABLE_MEDIA_OFFSET = 10;
    static constexpr uint32_t SERIAL_NUMBER_OFFSET_OFFSET = 24;
    static constexpr uint32_t BUS_TYPE_OFFSET = 28;

    CVolumeManager();

    // IString elements: the mount point of every volume, with a final "/".
    P<IConstArray> getLogicalDrives();
    // The drive type of the volume that holds the path; DRIVE_NO_ROOT_DIR
    // when no volume does.
    uint32_t getDriveTypeOf(const String& drive);
    // Bytes the caller may still write and bytes free in all; either result
    // may be null. Throws the Windows error of a path that cannot be asked.
    void getDiskFreeSpace(const String& path, int64_t* available, int64_t* totalFree);
    // The mount point (final "/") that holds the path; null for a path that
    // is not absolute.
    String getVolumePathName(const String& path);
    // The volume name of a mount point; null when the path is none, with
    // the Windows error (3 for a missing path) stored in error.
    String getVolumeNameForMountPoint(const String& path, uint32_t* error = nullptr);
    // IString elements: every mount point of the volume, in table order.
    P<IConstArray> getVolumePathNames(const String& volumeName);
    // IString elements: the names of all volumes.
    P<IConstArray> listVolumes();
    // The file-system label of a mount point, empty without one; the
    // Windows error when the path is no mount point.
    String getVolumeLabel(const String& rootPath);
    // Fills the buffer with a storage descriptor of the drive that holds the
    // path: removable flag, bus type and serial number at Windows' offsets.
    // CError "peru.CVolumeManager.GetStoragePropertiesFailed" on failure.
    void queryStorageDescriptor(const String& drive, void* buffer, uint32_t size);
    // The serial number of the drive that holds the path, or empty.
    String getSerialNumber(const String& drive);
    bool isDriveOptical(const String& drive);
    bool isDriveRemote(const String& drive);
    bool isDriveRemovable(const String& drive);
};

// The path with a final "\": a final "/" becomes "\".
String ensureTrailingBackslash(const String& path);
// A POSIX path with a final "/"; other text as ensureTrailingBackslash.
String ensureTrailingSeparator(const String& path);
// Serial numbers some drivers report as hexadecimal digits with the two
// characters of each pair swapped, decoded when every byte is printable;
// other text unchanged. Both trimmed of spaces.
String decodeSerialText(const String& text);
// The path of the top-level folder that holds the URI; null when there is
// none or the URI cannot be resolved.
String driveRootPathOf(const P<IURI>& uri);

} // namespace peru::win32
