#pragma once
// What a drive can do with the inserted medium, as the capability operations
// of the medium tables fill it: the reader, writer and random-access records
// and the tray record of the drive. The caller allocates them and sets the
// request flags, which survive the filling. The records keep the engine's
// field order; their pointers are native pointers.

#include <cstdint>

namespace drive_commands {

// Request flag bit 0: ask the drive for its maximum speed for the medium.
inline constexpr uint32_t kAskDriveMaximum = 0x01;

struct ReaderCaps {
    // The read-speed ladder's list nearest to the maximum read speed.
    const int32_t* speedRow = nullptr;
    int32_t maxReadSpeed = 0;
    uint8_t trayOperations = 0;
    uint8_t readsAudio = 0;
    uint8_t readsCdText = 0;
    uint8_t readsSubChannel = 0;
    uint8_t accurateAudio = 0;
    int32_t jitterOverlap = 0;
    uint8_t readable = 0;
    double driveMaxReadSpeed = 0;
    double maxReadSpeedSetting = 0;
    double oneXSpeed = 0;
    uint32_t requestFlags = 0;
    int32_t maxTransferLength = 0;
};

struct WriterCaps {
    // Row of the integer speed-row table for the max write speed.
    const int32_t* speedRow = nullptr;
    int32_t maxWriteSpeed = 0;
    uint8_t burnProof = 0;
    uint8_t dao = 0;
    uint8_t daoSubChannel = 0;
    uint8_t sao = 0;
    uint8_t realSao = 0;
    uint8_t daoRaw = 0;
    uint8_t daoRawMultisession = 0;
    uint8_t simulateRealSao = 0;
    uint8_t simulate = 0;
    uint8_t writable = 0;
    uint8_t tao = 0;
    uint8_t taoMultisession = 0;
    double maxWriteSpeedX = 0;
    double maxWriteSpeedSetting = 0;
    // Rows of the floating speed-row table for the setting and the maximum.
    const double* settingSpeedRow = nullptr;
    const double* maxSpeedRow = nullptr;
    uint8_t quickErase = 0;
    uint8_t daoMultisession = 0;
    uint8_t simulateDao = 0;
    // 1 for DVD+R, DVD+R DL, DVD+RW, DVD-RW restricted overwrite, DVD-RAM.
    uint8_t unitFlag = 0;
    uint32_t requestFlags = 0;
    uint8_t layerZeroCompatibilitySize = 0;
    int32_t maxTransferLength = 0;
};

struct RandomAccessCaps {
    uint8_t read = 0;
    uint8_t write = 0;
    uint8_t verify = 0;
    uint8_t writeAndVerify = 0;
    uint8_t flushAfterWriteBeforeRead = 0;
};

struct TrayCaps {
    uint8_t closeTray = 0;
    uint8_t eject = 0;
    // Only from the setting "Caps_LoadingMechanism".
    int32_t loadingMechanism = 0;
};

}  // namespace drive_commands
