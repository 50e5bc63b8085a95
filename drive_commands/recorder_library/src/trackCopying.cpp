// ScsiDevice: copying a track into a file and comparing a track with a file.

#include <algorithm>
#include <cstring>
#include <vector>

#include "drive_commands/recorder_library/HostAdapterList.h"
#include "drive_commands/recorder_library/ProfileFile.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/driveTrace.h"
#include "drive_commands/recorder_library/senseData.h"
#include "drive_commands/recorder_library/waveHeader.h"

namespace drive_commands {
namespace {

// 27 blocks of 2352 bytes is 63504, which SaveTrack checks against the data buffer size.
constexpr int32_t kSaveChunkBlocks = 27;
constexpr int32_t kVerifyChunkBlocks = 5;
// Number of blocks replaced by zeros when a 2048-byte read at LBA 0 fails.
constexpr int32_t kZeroBlocksAtStart = 16;
// Once this many blocks or fewer remain, SaveTrack switches to single-block reads with
// substitution.
constexpr int32_t kRescuedEnd = 150;
constexpr int32_t kSaveReadAttempts = 6;
constexpr int32_t kVerifyReadAttempts = 21;

bool isAudio(const TrackRecord& track) {
    // A track counts as audio when all four low bits of its mode are set.
    return (track.mode & 0x0F) == 0x0F;
}

// Drives whose CD-DA is read with READ(10) of 2352-byte blocks in the other
// byte order.
bool readsAudioAsSectors(int32_t driverNumber) {
    return driverNumber == 2 || driverNumber == 4 || driverNumber == 9 || driverNumber == 14 || driverNumber == 999;
}

std::string catalogueMessage(const char* key) {
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    return catalogue.ReadString("MESSAGE", key);
}

}  // namespace

// Returns how many blocks the data buffer now holds for the caller to write, which can be fewer
// than count, or -1. A failure at LBA 0 with 2048-byte blocks returns up to 16 zeroed blocks. Near
// the end, a failed multi-block read is retried as one block, and a failed single block is counted
// as substituted with the buffer left as it was. Elsewhere only sense keys 3 and 6 are retried.
int32_t ScsiDevice::readForSave(int32_t lba, int32_t count, int32_t blockSize, bool audio, bool nearEnd) {
    for (int32_t failures = 0;;) {
        const int16_t status = audio ? ReadCDDA(lba, count, 0) : ReadSectors(lba, count, blockSize);
        if (status == 0)
            return count;
        if (lba == 0 && blockSize == 2048) {
            const int32_t zeros = std::min(count, kZeroBlocksAtStart);
            std::memset(GetDataBuffer(), 0, static_cast<size_t>(zeros) * 2048);
            m_substitutedBlocks += zeros;
            DriveTrace("ScsiDevice :: SaveTrack %ld zero blocks at LBA 0\n", static_cast<long>(zeros));
            return zeros;
        }
        if (nearEnd && count == 1) {
            ++m_substitutedBlocks;
            DriveTrace("ScsiDevice :: SaveTrack block %ld unreadable, kept the previous data\n",
                       static_cast<long>(lba));
            return 1;
        }
        if (nearEnd) {
            count = 1;
            continue;
        }
        const int32_t key = DecodeSense(GetSenseData()).key;
        // The sixth counted failure ends the read, so a chunk gets at most six attempts.
        if ((key != 3 && key != 6) || ++failures == kSaveReadAttempts)
            return -1;
    }
}

int16_t ScsiDevice::SaveTrack(DC_File& target, int32_t track, int32_t blockSize) {
    // Small transfers keep chunks under 32 KiB, e.g. 32767 / 2048 = 15 blocks; otherwise chunks
    // are 27 blocks.
    int32_t chunk = SmallTransferWanted() && blockSize > 0 ? 32767 / blockSize : kSaveChunkBlocks;
    m_substitutedBlocks = 0;
    if (!target.IsOpen()) {
        SetCatalogueError("FILE_INVALID");
        return -1;
    }
    WriteConfig config;
    if (GetConfig(0, config) != 0 || ReadTrackInfo(track) != 0)
        return -1;
    ClearCancelRequest();
    const int32_t start = m_track.start;
    // The last two blocks of the track are not read.
    int32_t blocks = m_track.length - 2;
    const bool audio = isAudio(m_track);
    const int32_t size = audio ? 2352 : blockSize;
    if (blocks < 0 || size <= 0 || chunk < 1 || static_cast<int64_t>(chunk) * size > GetDataBufferSize()) {
        SetCatalogueError("FILE_INVALID");
        return -1;
    }
    // The drive is configured for 2336 bytes, while reads and file writes still use 2324 bytes per
    // block.
    config.blockLength = static_cast<uint16_t>(size == 2324 ? 2336 : size);
    if (SetConfig(config, 1) != 0 || GetConfig(0, config) != 0)
        return -1;
    const int64_t needed = static_cast<int64_t>(size) * blocks;
    // The target's current size counts as available on top of its free space.
    const int64_t available = static_cast<int64_t>(target.GetFreeSpace()) + target.GetSize();
    if (available < needed) {
        SetErrorText(catalogueMessage("ERR_CW_NOT_ENOUGH_SPACE").c_str(), target.GetName(),
                     static_cast<long>(needed / 1024), static_cast<long>(available / 1024));
        return -1;
    }
    if (audio) {
        int32_t pregap = 0;
        // The pregap count reported at start + blocks is removed from the saved length, never
        // going below zero, before the WAV header is sized.
        ReadSubchannel(start + blocks, &pregap);
        blocks = std::max(blocks - pregap, 0);
        WaveHeader header;
        BuildWaveHeader(header, static_cast<uint32_t>(blocks) * 2352);
        if (!WriteWaveHeader(target, header)) {
            SetErrorText("%s", target.GetErrorText());
            return -1;
        }
    }
    for (int32_t done = 0; done < blocks && !CancelRequested();) {
        // The chunk shrinks permanently once fewer blocks remain, e.g. 10 blocks left after
        // 27-block chunks gives 10.
        chunk = std::min(chunk, blocks - done);
        const int32_t lba = start + done;
        // nearEnd holds when 150 or fewer blocks remain, e.g. at done 850 of 1000.
        const int32_t read = readForSave(lba, chunk, size, audio, blocks - done <= kRescuedEnd);
        if (read < 0)
            return -1;
        if (!target.Write(GetDataBuffer(), static_cast<int64_t>(read) * size)) {
            SetErrorText("%s", target.GetErrorText());
            return -1;
        }
        // Advances by what was actually read, e.g. 16 after zero-filling a failed 27-block chunk
        // at LBA 0.
        done += read;
    }
    AllowMediumRemoval(1);
    if (CancelRequested()) {
        // A cancelled save deletes the partial file.
        target.Remove();
        SetCatalogueError("USER_BREAK");
        return -1;
    }
    // Substituted blocks still count as success: the text is set, but 0 is returned.
    if (m_substitutedBlocks > 0) {
        SetErrorText("%ld of %ld blocks could not be read and were replaced in %s", static_cast<long>(m_substitutedBlocks),
                     static_cast<long>(blocks), target.GetName());
        DriveTrace("ScsiDevice :: SaveTrack %s\n", m_errorText.c_str());
    }
    return 0;
}

bool ScsiDevice::readForVerify(int32_t lba, int32_t count, int32_t blockSize, bool audio) {
    // Any failing status is retried whatever the sense, up to 21 times.
    for (int32_t attempt = 0; attempt < kVerifyReadAttempts; ++attempt) {
        if (audio && readsAudioAsSectors(GetDriverNumber())) {
            if (ReadSectors(lba, count, 2352) == 0) {
                swapSamples(count);
                return true;
            }
            continue;
        }
        if ((audio ? ReadCDDA(lba, count, 0) : ReadSectors(lba, count, blockSize)) == 0)
            return true;
    }
    SetCatalogueError("ERR_CW_READERROR");
    return false;
}

bool ScsiDevice::VerifyTrack(DC_File& source, int32_t track, int32_t blockSize) {
    ClearCancelRequest();
    WriteConfig config;
    if (ReadTrackInfo(track) != 0 || GetConfig(0, config) != 0)
        return false;
    int32_t lba = m_track.start;
    const bool audio = isAudio(m_track);
    if (audio) {
        // Audio files start with the WAV header, which is skipped, and audio is always compared in
        // 2352-byte blocks.
        source.Seek(kWaveHeaderSize, 0);
        blockSize = 2352;
    }
    if (blockSize <= 0 || static_cast<int64_t>(kVerifyChunkBlocks) * blockSize > GetDataBufferSize()) {
        SetCatalogueError("FILE_INVALID");
        return false;
    }
    config.blockLength = static_cast<uint16_t>(blockSize);
    if (SetConfig(config, 1) != 0)
        return false;
    // The last four blocks of the source are left out; a source with no
    // block before them has nothing to verify.
    const int64_t quotient = source.GetSize() / blockSize;
    if (quotient <= 4) {
        SetCatalogueError("FILE_INVALID");
        return false;
    }
    // Example: a file holding 1000 whole blocks has its first 996 compared.
    const auto blocks = static_cast<int32_t>(quotient - 4);
    std::vector<uint8_t> expected(static_cast<size_t>(kVerifyChunkBlocks) * blockSize);
    for (int32_t done = 0; done < blocks;) {
        if (CancelRequested()) {
            SetCatalogueError("USER_BREAK");
            return false;
        }
        const int32_t count = std::min(kVerifyChunkBlocks, blocks - done);
        const size_t bytes = static_cast<size_t>(count) * blockSize;
        // Each chunk reads the file first, then the same blocks from the drive, and compares them
        // byte by byte; the first difference ends the verify.
        if (!source.Read(expected.data(), static_cast<int64_t>(bytes))) {
            SetErrorText(catalogueMessage("ERR_READING_FILE").c_str(), source.GetName());
            return false;
        }
        if (!readForVerify(lba, count, blockSize, audio))
            return false;
        if (std::memcmp(expected.data(), GetDataBuffer(), bytes) != 0) {
            SetCatalogueError("ERR_CW_VERIFY");
            return false;
        }
        lba += count;
        done += count;
    }
    return true;
}

}  // namespace drive_commands
