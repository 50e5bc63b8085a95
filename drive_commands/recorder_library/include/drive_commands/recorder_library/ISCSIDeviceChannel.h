#pragma once
// One SCSI target on one host adapter: it sends command blocks with their
// data, waits for them or polls them, and keeps the sense data, the
// operating-system error and a text of the last command.

#include <cstdint>

namespace drive_commands {

class ISCSIDeviceChannel {
public:
    // Deletes the channel.
    virtual void Release() = 0;
    // The peripheral device type; -2 no device, -1 no ASPI.
    virtual int32_t GetDeviceType() = 0;
    virtual uint16_t GetHostAdapter() = 0;
    virtual uint16_t GetTarget() = 0;
    virtual uint16_t GetLun() = 0;
    // The 32 sense bytes of the last finished command.
    virtual void GetSense(uint8_t* destination) = 0;
    virtual void GetOSError(uint32_t* error) = 0;
    // group 0, 1, 2: a 6-, 10- or 12-byte CDB; direction: the request flags
    // 08h (in), 10h (out) or 0; the time-out in seconds.
    virtual bool Execute(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer, const uint8_t* cdb,
                         uint32_t timeoutSeconds) = 0;
    virtual bool ExecuteNoWait(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer,
                               const uint8_t* cdb, uint32_t timeoutSeconds) = 0;
    // 0 done (or nothing pending), 1 still running, -1 failed.
    virtual int32_t PollPending() = 0;
    virtual uint32_t AbortRequest(uint8_t* request) = 0;
    virtual uint32_t ResetDevice() = 0;
    virtual const char* GetErrorText() = 0;
    virtual ISCSIDeviceChannel* Clone() = 0;
    virtual ~ISCSIDeviceChannel() = default;

    // Of the last finished command: the bytes of the buffer not transferred
    // and the sense bytes the drive returned.
    virtual uint32_t GetResidual() = 0;
    virtual uint8_t GetSenseLength() = 0;
};

}  // namespace drive_commands
