#pragma once
// The base of the device classes for drives on the IDE packet interface
// (ATAPI), which take 12-byte command blocks where SCSI drives take 6-byte
// ones.

#include <cstdint>

#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands {

class Dev_ATAPIReader : public ScsiDevice {
public:
    explicit Dev_ATAPIReader(ScsiManager& manager) : ScsiDevice(manager) {}
    ~Dev_ATAPIReader() override = default;

    uint16_t GetBlockLength() const { return m_blockLength; }

protected:
    uint16_t m_blockLength = 2048;
};

}  // namespace drive_commands
