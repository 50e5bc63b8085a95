#pragma once
// What crv_spti knows of a drive before it sends a command: its device, the
// names the system reports and the largest transfer of one command.

#include <cstdint>
#include <memory>
#include <string>

#include "crv_spti/ISgTransport.h"

namespace crvspti {

struct DriveDescription {
    std::string device;
    std::string vendor;
    std::string model;
    std::string revision;
    // Bytes per command, at least 32000.
    uint32_t maxTransfer = 65536;
    // Peripheral device type answered for the drive (5: CD/DVD).
    uint8_t deviceType = 5;
    // A block device (/dev/srN), whose O_EXCL open is the exclusive lock;
    // otherwise the lock is kept inside the library.
    bool blockDevice = false;
};

struct DriveEntry {
    DriveDescription description;
    std::unique_ptr<ISgTransport> transport;
};

inline constexpr uint32_t kMinimumTransfer = 32000;

}  // namespace crvspti
