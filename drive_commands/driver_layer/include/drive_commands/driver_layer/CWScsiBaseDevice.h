#pragma once
// The plain device object with which the drive layer only identifies a
// drive (for example to find its drive letter): the command executor and
// INQUIRY of the base device, whose INQUIRY trims the names of CD/DVD and
// write-once devices only.

#include "drive_commands/recorder_library/ScsiBaseDevice.h"

namespace drive_commands {

class CWScsiBaseDevice : public ScsiBaseDevice {
public:
    using ScsiBaseDevice::ScsiBaseDevice;
};

}  // namespace drive_commands
