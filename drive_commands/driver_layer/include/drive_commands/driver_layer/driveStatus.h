#pragma once
// The common operations that act on the drive rather than on a medium: the
// tray (open, close, counted lock), waiting until the drive is ready, mode
// pages as engine objects, mechanism status and buffer capacity.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

// The optional out record of WaitReady.
struct WaitStatus {
    // 0 ready, 1 not ready, 2 becoming ready or busy with a long operation.
    int32_t state = 0;
    // For state 1: ClassifySense of the last sense; else 0.
    int32_t message = 0;
    // Percent from the sense data's progress indication; -1 when none.
    double progress = -1;
};

bool EjectDisc(DriveContext* context);
bool LoadDisc(DriveContext* context);
// The lock count rises or falls (not below 0); PREVENT ALLOW MEDIUM REMOVAL
// prevents removal exactly while it is above 0.
bool LockTray(DriveContext* context, bool lock);
// Polls TEST UNIT READY every limitMs / polls ms until the drive is ready;
// a matching condition of the list ends the wait with false.
bool WaitReady(DriveContext* context, int32_t limitMs, int32_t polls, ProgressFunction progress, void* argument,
               WaitStatus* status, const SenseCondition* conditions, int32_t conditionCount);
// The sense-key-specific progress (0-65535) of fixed-format sense data; -1.
double SenseProgress(const uint8_t* sense);
vlmx::IModePage* GetModePage(DriveContext* context, int32_t page, int32_t length, int32_t subpage);
bool SetModePage(DriveContext* context, vlmx::IModePage* page);
bool GetMechanismStatus(DriveContext* context, uint8_t* destination, int32_t length);
bool GetBufferCapacity(DriveContext* context, int32_t* bufferLength, int32_t* freeLength);

}  // namespace drive_commands
