// ScsiDevice: writing a track step by step.

#include <algorithm>
#include <cstring>

#include "drive_commands/recorder_library/BufferRing.h"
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

// Bit 1 of flags: flags 2 or 3 give 1 and flags 1 gives 0. When set, Write never marks a chunk as
// the last.
int32_t notLastFlag(int32_t flags) {
    return flags >> 1 & 1;
}

// One slot holds a whole chunk, e.g. 23 * 2352 = 54096 or 27 * 2048 = 55296 bytes.
constexpr uint16_t kRingBuffers = 30;
constexpr uint32_t kRingBufferBytes = 132000;

// The ring's level as the progress callback receives it.
int32_t ringLevel(const BufferRing& ring) {
    // Example: read index 3 and write index 5 give (3 - 5 + 30) % 30 = 28.
    return (ring.ReadIndex() - ring.WriteIndex() + kRingBuffers) % kRingBuffers;
}

void blocksWrittenText(ScsiBaseDevice& device, int32_t blocks) {
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    // Puts the catalogue's blocks-written text into the device's error text, which is also used
    // after a success.
    device.SetErrorText(catalogue.ReadString("MESSAGE", "ERR_CW_BLOCKS_WRITTEN"), static_cast<long>(blocks));
}

}  // namespace

// Starts a track for the BeginTrack, Write, EndTrack sequence. It configures 2048-byte blocks,
// reserves the track with WriteTrack and records the first write address in m_nextAddress, which
// Write then advances. Drives in addressesTrackFirst get the address, and possibly an adjusted
// block count, before WriteTrack; others are asked afterwards. An address of -1 fails the set-up.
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
    // Lengths must be whole blocks that fit the data buffer, e.g. 55296 bytes is 27 blocks of
    // 2048; a length of 0 passes this check.
    if (length < 0 || length > GetDataBufferSize() || length % m_writeBlockSize != 0) {
        SetErrorText("A write of %lld bytes is not whole blocks of the data buffer", static_cast<long long>(length));
        return false;
    }
    // No copy is made when the caller already filled the data buffer, as writeThroughRing does.
    if (data != GetDataBuffer())
        std::memcpy(GetDataBuffer(), data, static_cast<size_t>(length));
    SetTransferLength(static_cast<uint32_t>(length));
    const auto blocks = static_cast<int32_t>(length / m_writeBlockSize);
    // Counted before the command, so last can see that this chunk completes the track.
    m_blocksWritten += blocks;
    const bool last = m_blocksWritten == m_trackBlocks && notLastFlag(m_writeFlags) == 0;
    if (Write_1(m_nextAddress, static_cast<int16_t>(blocks), last, m_writeBlockSize) != 0)
        return false;
    if (m_progress && m_trackBlocks > 0)
        m_progress(static_cast<int32_t>(static_cast<int64_t>(m_blocksWritten) * 100 / m_trackBlocks));
    // The address advances only after a successful write.
    m_nextAddress += blocks;
    return true;
}

bool ScsiDevice::EndTrack(int32_t track, int32_t flags, int32_t mode) {
    DriveTrace("ScsiDevice :: EndTrack (1)\n");
    // The mode is passed shifted left by two and cut to a byte, e.g. mode 2 gives 8.
    if (CloseTrack(1, 1, track, m_nextAddress, (mode * 4) & 0xFF, notLastFlag(flags)) != 0) {
        DriveTrace("ScsiDevice :: EndTrack (2)\n");
        return false;
    }
    DriveTrace("ScsiDevice :: EndTrack (3)\n");
    blocksWrittenText(*this, m_trackBlocks);
    return true;
}

int16_t ScsiDevice::WriteFromSource(DC_File& source, int32_t track, int32_t blockSize, int32_t mode,
                                    int32_t firstValue, int32_t secondValue, int32_t flags,
                                    ProgressCallback progress) {
    ClearCancelRequest();
    // Each ring slot and transfer holds 23 blocks of 2352 bytes, or 27 blocks of other sizes.
    const int32_t chunk = blockSize == 2352 ? 23 : 27;
    const int64_t position = source.Tell();
    // Blocks are counted from the current file position, and a partial trailing block is not
    // written.
    const int64_t remaining = position < 0 ? 0 : static_cast<int64_t>(source.GetSize()) - position;
    if (remaining <= 0 || blockSize <= 0 || static_cast<int64_t>(chunk) * blockSize > GetDataBufferSize()) {
        SetCatalogueError("ERR_CW_FILE_ACCESS");
        return -1;
    }
    WriteConfig config;
    if (GetConfig(0, config) != 0)
        return -1;
    config.blockLength = static_cast<uint16_t>(blockSize);
    if (mode == 2)
        config.dataMode = 2;
    if (SetConfig(config, 1) != 0)
        return -1;
    uint8_t modeByte = 4;
    // Raw 2352-byte sources keep their position and use mode byte 4; other sizes are read from the
    // start with mode byte 0.
    if (blockSize != 2352) {
        source.SeekToStart();
        modeByte = 0;
    }
    auto blocks = static_cast<int32_t>(remaining / blockSize);
    const bool addressFirst = addressesTrackFirst(GetDriverNumber());
    int32_t address = addressFirst ? FirstWriteAdress(&modeByte, mode, &blocks, 0) : 0;
    if (WriteTrack(modeByte, mode, track, firstValue, secondValue, blocks, address, notLastFlag(flags), 1) != 0)
        return -1;
    if (!addressFirst) {
        address = FirstWriteAdress(&modeByte, mode, nullptr, 0);
        if (address == -1)
            return -1;
    }
    m_trackBlocks = blocks;
    m_writeBlockSize = blockSize;
    m_writeFlags = flags;
    // Write reports no percentage here; the progress callback instead receives the ring level,
    // then 0 when done.
    m_progress = nullptr;
    m_nextAddress = address;
    m_blocksWritten = 0;
    m_loopStart = address;
    SetTransferLength(static_cast<uint32_t>(chunk * blockSize));
    const bool written = writeThroughRing(source, blocks, blockSize, address, progress);
    if (progress)
        progress(0);
    // The error text is saved before CloseTrack, so a failing close does not replace the reason
    // writing stopped; the track is closed in either case.
    const std::string failure = m_errorText;
    const int16_t closed = CloseTrack(1, 1, track, address, modeByte, notLastFlag(flags));
    if (!written) {
        m_errorText = failure;
        SetStatus(-1);
        return -1;
    }
    if (closed == 0)
        blocksWrittenText(*this, blocks);
    // On success the close status is returned; after a write failure the result is -1 and the
    // status is -1.
    return closed;
}

// Overlaps file reads with device writes in one polling loop. Each pass moves a finished source
// read into the ring and starts the next read while the ring has room. When the drive is idle, it
// frees the slot of the last completed write and sends the next slot through Write. On either side
// a poll state of 0 means idle and -1 means failure. address advances with each send, so the
// caller closes the track at the right place.
bool ScsiDevice::writeThroughRing(DC_File& source, int32_t blocks, int32_t blockSize, int32_t& address,
                                  ProgressCallback progress) {
    const int32_t chunk = blockSize == 2352 ? 23 : 27;
    BufferRing ring;
    if (!ring.Create(kRingBuffers, kRingBufferBytes)) {
        SetCatalogueError("NOT_ENOUGH_MEMORY");
        return false;
    }
    int32_t blocksRead = 0;
    int32_t blocksSent = 0;
    const uint8_t* pending = nullptr;
    int32_t pendingBlocks = 0;
    bool sending = false;
    const auto report = [&] {
        if (progress)
            progress(ringLevel(ring));
    };
    while (blocksSent < blocks) {
        if (CancelRequested()) {
            SetCatalogueError("USER_BREAK");
            return false;
        }
        const int32_t sourceState = source.PollCommand();
        if (sourceState == -1) {
            SetErrorText("%s", source.GetErrorText());
            return false;
        }
        // pending points at data whose read was started; it is copied into the ring only once the
        // source reports idle.
        if (pending && sourceState == 0 && !ring.IsFull()) {
            const auto bytes = static_cast<uint32_t>(pendingBlocks * blockSize);
            std::memcpy(ring.WriteSlot(), pending, bytes);
            ring.Commit(bytes);
            blocksRead += pendingBlocks;
            pending = nullptr;
            report();
        }
        if (!ring.IsFull() && blocksRead < blocks && sourceState == 0 && !pending) {
            pendingBlocks = std::min(chunk, blocks - blocksRead);
            pending = source.ReadChunk(pendingBlocks * blockSize);
            if (!pending) {
                SetErrorText("Could not read from:\n%s\n%s", source.GetName(), source.GetErrorText());
                return false;
            }
        }
        const int32_t deviceState = PollCommand();
        if (deviceState == -1)
            return false;
        if (sending && deviceState == 0) {
            ring.Advance();
            sending = false;
            report();
        }
        // Only one write is outstanding at a time, and its slot stays in the ring until the drive
        // finishes it.
        if (!ring.IsEmpty() && blocksSent < blocks && deviceState == 0 && !sending) {
            uint32_t bytes = 0;
            const uint8_t* buffer = ring.Peek(&bytes);
            if (!buffer) {
                SetCatalogueError("INTERNAL_ERROR");
                return false;
            }
            std::memcpy(GetDataBuffer(), buffer, bytes);
            const auto sent = static_cast<int32_t>(bytes / static_cast<uint32_t>(blockSize));
            // Blocks count as sent when the command is issued, so the main loop ends before the
            // last write completes, and the loop below waits for it.
            blocksSent += sent;
            if (!Write(GetDataBuffer(), bytes))
                return false;
            sending = true;
            address += sent;
            report();
        }
    }
    for (;;) {
        const int32_t state = PollCommand();
        if (state == -1)
            return false;
        if (state == 0)
            return true;
    }
}

}  // namespace drive_commands
