/*
 * Describes one mounted volume, held as a path. The constructor takes either a mount point path or
 * an "osfs:" id, and turns an id into its first mount point. getID goes the other way, giving
 * "osfs:" plus the volume name, or plus the path itself when no name is found. Space, label and
 * drive-type queries pass the path or a drive root to CVolumeManager. getDeviceLocation walks the
 * device tree from the volume to its disk and then to the disk's parent.
 */
#include "peru/win32/CFileSystemVolume.h"

#include <sys/stat.h>

#include <win32/winerror.h>

#include "peru/CConstArray.h"
#include "peru/CException.h"
#include "peru/IPathes.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/CShellFolder.h"
#include "peru/win32/CDeviceManager.h"
#include "peru/win32/win32Errors.h"
#include "localPaths.h"
#include "pathText.h"
#include "volumeMounts.h"

namespace peru::win32 {

namespace {

// sizeof minus one is the prefix length without the terminator, which the constructor cuts from an
// id.
const char OSFS_PREFIX[] = "osfs:";

// {53F5630D-B6BF-11D0-94F2-00A0C91EFB8B}
constexpr GUID VOLUME_INTERFACE_CLASS = {0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
// Location texts shorter than this are returned as empty.
constexpr size_t SHORTEST_LOCATION = 4;

bool isNullOrEmpty(const String& text) { return text->isNull() || text->isEmpty(); }

// The path of a volume: the first mount point of a mounted volume's name,
// else the text with a final separator.
String pathOfID(const std::string& rest, CVolumeManager& volumes) {
    const P<IConstArray> folders = volumes.getVolumePathNames(fromUtf8(rest));
    if (folders && folders->getSize() > 0) return String(const_cast<IString*>(cast<IString>(folders->get(0))));
    return ensureTrailingSeparator(fromUtf8(rest));
}

bool exists(const String& path) {
    struct stat info {};
    const std::string local = toUtf8(path);
    return !local.empty() && ::stat(local.c_str(), &info) == 0;
}

P<IURI> folderURI(const String& path) {
    return createObject<CPathes>(__FILE__, __LINE__)->pathToURI(ensureTrailingSeparator(path));
}

} // namespace

CFileSystemVolume::CFileSystemVolume(const String& idOrPath)
    : m_volumes(createObject<CVolumeManager>(__FILE__, __LINE__)) {
    const std::string text = toUtf8(idOrPath);
    // For "osfs:X", "X" goes to pathOfID; any other text is kept as the path.
    m_path = text.rfind(OSFS_PREFIX, 0) == 0 ? pathOfID(text.substr(sizeof OSFS_PREFIX - 1), *m_volumes) : idOrPath;
}

String CFileSystemVolume::getPath() const { return m_path; }

String CFileSystemVolume::getID() {
    uint32_t error = ERROR_SUCCESS;
    String name = m_volumes->getVolumeNameForMountPoint(m_path, &error);
    // A null name falls back to the path. The exception is when the lookup reports path-not-found
    // and nothing exists there, which throws instead.
    if (name->isNull()) {
        if (error == ERROR_PATH_NOT_FOUND && !exists(m_path)) throwWin32Error(ERROR_PATH_NOT_FOUND, String());
        name = m_path;
    }
    return String(OSFS_PREFIX) + name;
}

String CFileSystemVolume::getLabel() { return m_volumes->getVolumeLabel(m_path); }

P<IConstArray> CFileSystemVolume::getMountPointURIs() {
    const P<CConstArray> uris = CConstArray::create(__FILE__, __LINE__);
    const String name = m_volumes->getVolumeNameForMountPoint(m_path);
    // When the volume has a name, its mount points are returned.
    const P<IConstArray> folders = isNullOrEmpty(name) ? nullptr : m_volumes->getVolumePathNames(name);
    if (folders) {
        for (int i = 0; i < folders->getSize(); ++i) {
            uris->add(folderURI(String(const_cast<IString*>(cast<IString>(folders->get(i))))).get());
        }
        return uris;
    }
    // Otherwise each logical drive whose volume name matches, or whose root equals the path, is
    // added.
    const P<IConstArray> roots = m_volumes->getLogicalDrives();
    for (int i = 0; roots && i < roots->getSize(); ++i) {
        const String root(const_cast<IString*>(cast<IString>(roots->get(i))));
        String rootName;
        try {
            rootName = m_volumes->getVolumeNameForMountPoint(root);
        } catch (const CException&) {
            rootName = String(null);
        }
        const bool sameVolume = !isNullOrEmpty(name) && !rootName->isNull() && rootName == name;
        if (sameVolume || root == m_path) uris->add(folderURI(root).get());
    }
    return uris;
}

int64_t CFileSystemVolume::getFreeSpace() {
    int64_t totalFree = 0;
    // Starts at 0, which is returned if the call leaves it unset.
    m_volumes->getDiskFreeSpace(m_path, nullptr, &totalFree);
    return totalFree;
}

int64_t CFileSystemVolume::getAvailableSpace() {
    int64_t available = 0;
    m_volumes->getDiskFreeSpace(m_path, &available, nullptr);
    return available;
}

String CFileSystemVolume::getDeviceLocation() {
    const String name = m_volumes->getVolumeNameForMountPoint(m_path);
    if (isNullOrEmpty(name)) return String("");
    CDeviceManager devices(&VOLUME_INTERFACE_CLASS);
    CDeviceManager::DeviceInfoData volume, disk, holder;
    // Returns "" at the first failing step: no volume name, no volume device, no parent, a parent
    // not of class "DiskDrive", or no parent of the disk.
    if (!devices.findVolumeDevice(volume, name) || !devices.getParentDevice(disk, volume)) return String("");
    if (toUtf8(devices.getDevicePropertyText(disk, CDeviceManager::PROPERTY_CLASS)) != "DiskDrive") return String("");
    if (!devices.getParentDevice(holder, disk)) return String("");
    const String location = devices.getDevicePropertyText(holder, CDeviceManager::PROPERTY_LOCATION_INFORMATION);
    return !location->isNull() && toWide(location).size() >= SHORTEST_LOCATION ? location : String("");
}

String CFileSystemVolume::getPhysicalSerialNumber(const P<IURI>& uri) {
    const std::string path = localPathOf(resolveShellURI(uri).get());
    // Only absolute paths whose mount entry maps to a block device get a serial number; all others
    // give null.
    if (path.empty() || path[0] != '/') return String(null);
    const std::optional<MountEntry> mount = findMountOf(readMountTable(), path);
    if (!mount || !findBlockDevice(mount->major, mount->minor)) return String(null);
    return m_volumes->getSerialNumber(fromUtf8(path));
}

bool CFileSystemVolume::isRemovable(const P<IURI>& uri) {
    const String root = driveRootPathOf(uri);
    return !isNullOrEmpty(root) && m_volumes->isDriveRemovable(root);
}

bool CFileSystemVolume::isNetworkDrive(const P<IURI>& uri) {
    // A URI with a host counts as a network drive without asking the volume manager.
    if (uri && !isNullOrEmpty(uri->getHost())) return true;
    const String root = driveRootPathOf(uri);
    return !isNullOrEmpty(root) && m_volumes->isDriveRemote(root);
}

bool CFileSystemVolume::isOpticalDrive(const P<IURI>& uri) {
    const String root = driveRootPathOf(uri);
    return !isNullOrEmpty(root) && m_volumes->isDriveOptical(root);
}

uint32_t CFileSystemVolume::getDriveType(const P<IURI>& uri) {
    const String root = driveRootPathOf(uri);
    // Gives 0 when the URI has no drive root.
    return isNullOrEmpty(root) ? 0 : m_volumes->getDriveTypeOf(root);
}

} // namespace peru::win32
