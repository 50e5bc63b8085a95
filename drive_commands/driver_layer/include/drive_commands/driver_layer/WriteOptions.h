#pragma once
// The engine's write options as the drive layer reads them: a packed record
// whose byte layout belongs to the engine's interface.

#include <cstddef>
#include <cstdint>

namespace drive_commands {

#pragma pack(push, 1)
struct WriteOptions {
    int32_t reserved0 = 0;
    // Multiples of 1x; 0 when not given.
    int32_t speedFactor = 0;
    uint8_t testWrite = 0;
    uint8_t reserved9 = 0;
    uint8_t burnProofOff = 0;
    uint8_t reserved11[5] = {};
    // 0, 2 or 4.
    int32_t writeModeCode = 0;
    uint8_t reserved20 = 0;
    // kB/s; 0 when not given.
    int32_t speedRate = 0;
    // Blocks of layer 0 of a dual-layer disc; 0: half the data.
    int64_t layerZeroSize = 0;
};
#pragma pack(pop)

static_assert(offsetof(WriteOptions, speedFactor) == 4);
static_assert(offsetof(WriteOptions, testWrite) == 8);
static_assert(offsetof(WriteOptions, burnProofOff) == 10);
static_assert(offsetof(WriteOptions, writeModeCode) == 16);
static_assert(offsetof(WriteOptions, speedRate) == 21);
static_assert(offsetof(WriteOptions, layerZeroSize) == 25);

}  // namespace drive_commands
