#pragma once
// One SCSI command to one drive, in the shape of Linux SG_IO: the CDB, the
// data phase, a 32-byte sense buffer and the command's own time-out. The
// outcome carries the SCSI status, the host and driver status as the
// midlayer reports them, the residual and the errno of a command that never
// reached the drive.

#include <cstddef>
#include <cstdint>

namespace crvspti {

// As SG_DXFER_NONE / _TO_DEV / _FROM_DEV.
enum class Direction : int { None = 0, ToDevice = 1, FromDevice = 2 };

inline constexpr size_t kSenseSize = 32;

// SCSI status bytes and Linux host and driver codes the library names.
inline constexpr uint8_t kScsiGood = 0x00;
inline constexpr uint8_t kScsiCheckCondition = 0x02;
inline constexpr uint16_t kHostOk = 0x00;
inline constexpr uint16_t kHostNoConnect = 0x01;
inline constexpr uint16_t kHostBusBusy = 0x02;
inline constexpr uint16_t kHostTimeOut = 0x03;
inline constexpr uint16_t kHostBadTarget = 0x04;
inline constexpr uint16_t kHostAbort = 0x05;
inline constexpr uint16_t kHostParity = 0x06;
inline constexpr uint16_t kHostError = 0x07;
inline constexpr uint16_t kHostReset = 0x08;
inline constexpr uint16_t kDriverSense = 0x08;
inline constexpr uint16_t kDriverTimeout = 0x06;

struct SgResult {
    uint8_t status = kScsiGood;
    uint16_t host = kHostOk;
    uint16_t driver = 0;
    int32_t residual = 0;
    int error = 0;
    // Sense bytes the drive returned (at most kSenseSize).
    uint8_t senseLength = 0;
};

class ISgTransport {
public:
    virtual ~ISgTransport() = default;
    // sense has room for kSenseSize bytes; timeoutMs is the command's limit.
    virtual SgResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                             size_t length, uint8_t* sense, uint32_t timeoutMs) = 0;
    // A device reset; 0 or an errno.
    virtual int reset() { return 0; }
};

}  // namespace crvspti
