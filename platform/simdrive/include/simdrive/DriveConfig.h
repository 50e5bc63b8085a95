#pragma once
// drives.json: the simulated drives a configuration names (for example
// OLVERA_DRIVES=sim:/path/drives.json), each with its device path, identity,
// the medium in it and, when it lives in a simdrived, the daemon's socket.
//
//   {"drives": [{"name": "sim0", "device": "/dev/simsr0",
//                "vendor": "SIMDRIVE", "product": "BD-RE SIM", "revision": "1.00",
//                "medium": "/path/to/medium", "socket": "/run/user/1000/simdrive/sim0.sock"}]}
//
// Every field but "name" may be left out.

#include "simdrive/DriveIdentity.h"

#include <string>
#include <vector>

namespace simdrive {

struct DriveConfig {
    std::string name;
    std::string device = "/dev/simsr0";
    DriveIdentity identity;
    std::string medium;  // empty: no medium in the drive
    std::string socket;  // empty: the drive runs in process
};

// Throws std::runtime_error naming the file when it cannot be read or is malformed.
std::vector<DriveConfig> loadDriveConfigs(const std::string& path);

}  // namespace simdrive
