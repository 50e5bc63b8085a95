// ScsiDevice: writing a track step by step.

#include <cstring>

#include "drive_commands/recorder_library/ProfileFile.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/driveTrace.h"

namespace drive_commands {
namespace {

// Drives whose track set-up needs the track's address beforehand.
bool addressesTrackFirst(int32_t driverNumber) {
    return driverNumber == 11 || driverNumber == 12 || driverNumber == 17 || driverNumber == 30 ||
           driverNumber == 34;
}

int32_t notLastFlag(int32_t flags) {
    return flags >> 1 & 1;
}

}  // namespace

bool ScsiDevice::BeginTrack(int32_t blocks, int32_t track, int32_t mode, int32_t firstValue, int32_t secondValue,
                            int32_t flags, ProgressCallback progress) {
    m_trackBlocks = blocks;
    m_writeFlags = flags;
    m_progress = progress;
    ClearCancelRequest();
    m_writeBlockSize = 2048;
    WriteConfig config;
    if (GetConfig(0, config) != 0)
        return false;
    config.blockLength = 2048;
    if (mode == 2)
        config.dataMode = 2;
    if (SetConfig(config, 1) != 0)
        return false;
    const bool addressFirst = addressesTrackFirst(GetDriverNumber());
    const int32_t address = addressFirst ? FirstWriteAdress(nullptr, mode, &blocks, 0) : 0;
    if (WriteTrack(0, mode, track, firstValue, secondValue, blocks, address, notLastFlag(flags), 1) != 0)
        return false;
    m_nextAddress = addressFirst ? address : FirstWriteAdress(nullptr, mode, nullptr, 0);
    if (m_nextAddress == -1)
        return false;
    m_blocksWritten = 0;
    return true;
}

bool ScsiDevice::Write(const void* data, int64_t length) {
    if (CancelRequested()) {
        SetCatalogueError("USER_BREAK");
        return false;
    }
    if (length < 0 || length > GetDataBufferSize() || length % m_writeBlockSize != 0) {
        SetErrorText("A write of %lld bytes is not whole blocks of the data buffer", static_cast<long long>(length));
        return false;
    }
    if (data != GetDataBuffer())
        std::memcpy(GetDataBuffer(), data, static_cast<size_t>(length));
    SetTransferLength(static_cast<uint32_t>(length));
    const auto blocks = static_cast<int32_t>(length / m_writeBlockSize);
    m_blocksWritten += blocks;
    const bool last = m_blocksWritten == m_trackBlocks && notLastFlag(m_writeFlags) == 0;
    if (Write_1(m_nextAddress, static_cast<int16_t>(blocks), last, m_writeBlockSize) != 0)
        return false;
    if (m_progress && m_trackBlocks > 0)
        m_progress(static_cast<int32_t>(static_cast<int64_t>(m_blocksWritten) * 100 / m_trackBlocks));
    m_nextAddress += blocks;
    return true;
}

bool ScsiDevice::EndTrack(int32_t track, int32_t flags, int32_t mode) {
    DriveTrace("ScsiDevice :: EndTrack (1)\n");
    if (CloseTrack(1, 1, track, m_nextAddress, (mode * 4) & 0xFF, notLastFlag(flags)) != 0) {
        DriveTrace("ScsiDevice :: EndTrack (2)\n");
        return false;
    }
    DriveTrace("ScsiDevice :: EndTrack (3)\n");
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    SetErrorText(catalogue.ReadString("MESSAGE", "ERR_CW_BLOCKS_WRITTEN"), static_cast<long>(m_trackBlocks));
    return true;
}

}  // namespace drive_commands
