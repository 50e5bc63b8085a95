#pragma once
// A volume of a file system: a drive, a medium or a device. Disk volume IDs
// begin with "osfs:".

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IConstArray.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IFileSystemVolume : public virtual IBase {
public:
    virtual String getID() = 0;
    virtual String getLabel() = 0;
    // IURI elements: the folders where the volume is mounted.
    virtual P<IConstArray> getMountPointURIs() = 0;
    // The total free bytes.
    virtual int64_t getFreeSpace() = 0;
    // The location text of the device that holds the volume, or empty.
    virtual String getDeviceLocation() = 0;
    // The serial number of the drive that holds the URI.
    virtual String getPhysicalSerialNumber(const P<IURI>& uri) = 0;
};

} // namespace peru
