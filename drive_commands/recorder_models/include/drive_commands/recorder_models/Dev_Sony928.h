#pragma once
// An ATAPI recorder with fixed speeds whose tray is never loaded by command.

#include <cstdint>

#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"

namespace drive_commands {

class Dev_Sony928 : public Dev_ATAPIRecorder {
public:
    explicit Dev_Sony928(ScsiManager& manager) : Dev_ATAPIRecorder(manager) {}
    ~Dev_Sony928() override = default;

    // {1, 2}, without a command.
    const int32_t* GetWriteSpeeds() override { return FixedSpeedList(2); }
    int32_t GetMaxSpeed() override { return 8; }
    bool CanLoad() override { return false; }
};

}  // namespace drive_commands
