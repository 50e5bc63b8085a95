#pragma once
// What a local disk volume tells beyond the platform-neutral volume: the
// space available to the caller and the kind of drive that holds a URI.

#include <cstdint>

#include "peru/IFileSystemVolume.h"

namespace peru::win32 {

class IWin32FileSystemVolume : public virtual IFileSystemVolume {
public:
    // Free bytes available to the calling user.
    virtual int64_t getAvailableSpace() = 0;
    virtual bool isRemovable(const P<IURI>& uri) = 0;
    virtual bool isNetworkDrive(const P<IURI>& uri) = 0;
    virtual bool isOpticalDrive(const P<IURI>& uri) = 0;
    // The Windows drive type, or 0.
    virtual uint32_t getDriveType(const P<IURI>& uri) = 0;
};

} // namespace peru::win32
