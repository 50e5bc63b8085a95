#pragma once
// What a simulated drive is: its INQUIRY names, the profiles it plays, its
// buffer, speeds and the minimum time-outs it reports in mode page 1Dh.

#include "simdrive/Profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simdrive {

struct DriveIdentity {
    std::string vendor = "SIMDRIVE";      // 8 characters in INQUIRY
    std::string product = "BD-RE SIM";    // 16
    std::string revision = "1.00";        // 4
    std::string serial = "SIM00000001";
    std::vector<Profile> profiles = allProfiles();  // the media it can read and write
    int64_t bufferBytes = 4 * 1024 * 1024;

    // Write speeds in kB/s, fastest first, per family; the medium may allow fewer.
    std::vector<uint32_t> cdWriteSpeeds = {8467, 7056, 5645, 4234, 2822, 1764, 706};
    std::vector<uint32_t> dvdWriteSpeeds = {22160, 16620, 11080, 5540, 3324, 1385};
    std::vector<uint32_t> bdWriteSpeeds = {53952, 35968, 26976, 17984, 8992, 4496};
    uint32_t cdMaxReadSpeed = 8467;
    uint32_t dvdMaxReadSpeed = 22160;
    uint32_t bdMaxReadSpeed = 35968;

    // Mode page 1Dh: minimum time-outs in seconds of command groups 1 and 2
    // (0: none reported) and group 3, with its enable bit.
    uint16_t group1MinimumTimeout = 0;
    uint16_t group2MinimumTimeout = 0;
    uint16_t group3Timeout = 0;

    // After a medium is loaded the drive answers NOT READY 04/01 this long.
    int64_t becomingReadyMs = 0;
};

}  // namespace simdrive
