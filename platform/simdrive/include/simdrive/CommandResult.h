#pragma once
// The outcome of one command at the SG_IO seam, in the shape of the transport
// interface of the drive layer: SCSI status, host and driver status as Linux
// reports them, the residual count of the data transfer and an errno for a
// command that never reached the drive.

#include <cstddef>
#include <cstdint>

namespace simdrive {

// Direction of the data phase, as SG_DXFER_NONE / _TO_DEV / _FROM_DEV.
enum class Direction : int { None = 0, ToDevice = 1, FromDevice = 2 };

inline constexpr uint8_t kStatusGood = 0x00;
inline constexpr uint8_t kStatusCheckCondition = 0x02;

// Host status values of the Linux SCSI midlayer.
inline constexpr uint16_t kHostOk = 0x00;
inline constexpr uint16_t kHostTimeOut = 0x03;  // DID_TIME_OUT
inline constexpr uint16_t kHostError = 0x07;    // DID_ERROR: the data phase did not fit the buffer

// Driver status: the sense buffer holds valid data (set with CHECK CONDITION).
inline constexpr uint16_t kDriverSense = 0x08;

inline constexpr size_t kSenseBufferSize = 32;

struct CommandResult {
    uint8_t scsiStatus = kStatusGood;
    uint16_t hostStatus = kHostOk;
    uint16_t driverStatus = 0;
    int32_t residual = 0;   // bytes of the host buffer not transferred
    int error = 0;          // errno of a command that did not reach the drive
    uint8_t senseLength = 0;  // bytes written to the sense buffer

    bool good() const { return error == 0 && hostStatus == kHostOk && scsiStatus == kStatusGood; }
};

}  // namespace simdrive
