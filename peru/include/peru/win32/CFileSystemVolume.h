#pragma once
// One disk volume, a mount of the machine: its "osfs:" ID, label, mount
// points, free space, the device it lives on and the kind of drive behind a
// URI. Built from an "osfs:" ID or from a path on the volume.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/CVolumeManager.h"
#include "peru/win32/IWin32FileSystemVolume.h"

namespace peru::win32 {

class CFileSystemVolume : public CObject, public virtual IWin32FileSystemVolume {
public:
    // An ID's volume name stands for the volume's first mount point while it
    // is mounted; any other text is the volume's path unchanged.
    explicit CFileSystemVolume(const String& idOrPath);

    // The volume's path: a mount point, or the text it was built from.
    String getPath() const;

    // "osfs:" and the volume name, or the path when it is no mount point;
    // CFileNotFoundError when the path does not exist.
    String getID() override;
    String getLabel() override;
    P<IConstArray> getMountPointURIs() override;
    int64_t getFreeSpace() override;
    String getDeviceLocation() override;
    // Null for a URI on a volume without a block device.
    String getPhysicalSerialNumber(const P<IURI>& uri) override;

    int64_t getAvailableSpace() override;
    bool isRemovable(const P<IURI>& uri) override;
    // True for a URI with a host, without asking the machine.
    bool isNetworkDrive(const P<IURI>& uri) override;
    bool isOpticalDrive(const P<IURI>& uri) override;
    uint32_t getDriveType(const P<IURI>& uri) override;

private:
    String m_path;
    P<CVolumeManager> m_volumes;
};

} // namespace peru::win32
