#include "drive_commands/driver_layer/sectorEncoding.h"

#include <cstring>

#include "drive_commands/driver_layer/ISectorWriteContext.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

int32_t withHeaderAndSync(int32_t size, uint8_t flags) {
    if (flags & kReadHeader)
        size += 4;
    if (flags & kReadSync)
        size += 12;
    return size;
}

int32_t transferSizeOfFields(int32_t sectorKind, uint8_t flags) {
    const bool userData = flags & kReadUserData;
    switch (sectorKind) {
    case 0:
    case -3:
        return 2352;
    case 1:
        return userData ? 2368 : 0;
    case 2:
    case 3:
        return userData ? 2448 : 0;
    case 9:
    case 13:
    case 14:
        return withHeaderAndSync(userData ? 2336 : 0, flags);
    case 10:
        return withHeaderAndSync((userData ? 2048 : 0) + ((flags & kReadEdcEcc) ? 288 : 0) +
                                     ((flags & kReadSubHeader) ? 8 : 0),
                                 flags);
    case 11:
        return withHeaderAndSync((userData ? 2056 : 0) + ((flags & kReadEdcEcc) ? 288 : 0), flags);
    case 12: {
        int32_t size = (flags & kReadHeader) ? (userData ? 2332 : 4) : (userData ? 2328 : 0);
        if (flags & kReadSubHeader)
            size += 8;
        if (flags & kReadSync)
            size += 12;
        return size;
    }
    default:
        return withHeaderAndSync((userData ? 2048 : 0) + ((flags & kReadEdcEcc) ? 288 : 0), flags);
    }
}

}  // namespace

int32_t ReadCdTransferSize(int32_t sectorKind, uint8_t flags) {
    int32_t size = transferSizeOfFields(sectorKind, flags);
    if (flags & kReadC2Errors)
        size += 294;
    if (flags & kReadC2BlockErrors)
        size += 296;
    return size;
}

int32_t MaxRawSectorsInBuffer(ISectorWriteContext& context) {
    if (!context.GetTransferBuffer())
        return 0;
    return static_cast<int32_t>(context.GetTransferBufferSize() / kRawSectorSize);
}

SectorExpansion ExpandToRawSectors(ISectorWriteContext& context, int32_t blockCount, int32_t blockSize) {
    if (blockSize != static_cast<int32_t>(kUserBlockSize) || context.GetWriteModeCode() != 4 ||
        context.GetWriteState() != 0)
        return {blockSize, true};
    if (blockCount < 0 || blockCount > MaxRawSectorsInBuffer(context))
        return {blockSize, false};
    uint8_t* buffer = context.GetTransferBuffer();
    // From the last block down, so that no block is overwritten before it moved.
    for (size_t block = static_cast<size_t>(blockCount); block-- > 0;) {
        uint8_t* sector = buffer + block * kRawSectorSize;
        MoveBytes(sector + 16, buffer + block * kUserBlockSize, kUserBlockSize);
        std::memset(sector, 0, 16);
        std::memset(sector + 16 + kUserBlockSize, 0, kRawSectorSize - 16 - kUserBlockSize);
    }
    return {static_cast<int32_t>(kRawSectorSize), true};
}

}  // namespace drive_commands
