#pragma once
// Reading, verifying and the read speed of the MMC medium tables: the
// sector reader behind ReadBlocks (READ(10) for plain user data, READ CD for
// everything else), VERIFY(10), the stop of audio play and the read speed by
// SET CD SPEED or SET STREAMING.

#include <cstdint>

namespace drive_commands {

struct MediumContext;
struct ReadRequest;

// Called for a sector whose read failed: (request, attempt 1-3, lba, bytes
// per sector, 0, the transfer buffer); 1 accepts the sector as read.
using SectorErrorFunction = int32_t (*)(const ReadRequest* request, int32_t attempt, int64_t lba,
                                        int32_t bytesPerSector, int32_t reserved, uint8_t* buffer);

// Sector kinds (the expected sector type of READ CD and the fields the
// flags select): 0 and -3 CD-DA, 8 Mode 1, 9 Mode 2 formless, 10 Mode 2
// Form 1, 12 Mode 2 Form 2; the others as ReadCdTransferSize counts them.
struct ReadRequest {
    int64_t lba = 0;
    int64_t count = 0;
    int32_t kind = 8;
    // Low byte: READ CD byte 9 (main-channel fields); second byte: byte 10
    // (sub-channel).
    int32_t flags = 0x10;
    // The drive must check the expected sector type.
    uint8_t strict = 0;
    SectorErrorFunction onError = nullptr;
    void* context = nullptr;
};

// One transfer of up to a whole command's sectors from request.lba into the
// destination (size bytes). Without a destination and without strict it
// only answers the bytes per sector; strict without a destination reads one
// sector to check its type. bytesRead and bytesPerSector may be null.
bool ReadSectors(MediumContext* medium, uint8_t* destination, int32_t size, const ReadRequest& request,
                 int32_t* bytesRead, int32_t* bytesPerSector, bool read10Allowed);
// Medium operation s19: bytesRead receives the bytes read, bytesPerSector
// the bytes per sector.
bool MmcReadBlocks(MediumContext* medium, uint8_t* destination, int32_t size, const ReadRequest* request,
                   int32_t* bytesRead, int32_t* bytesPerSector);

// Speed in multiples of 1x, 0 (or null) as fast as possible.
bool SetCdReadSpeed(MediumContext* medium, double* speed);
// SET CD SPEED, falling back to SET STREAMING.
bool SetStreamingReadSpeed(MediumContext* medium, double* speed);
// PLAY AUDIO(10) of length 0.
bool StopAudio(MediumContext* medium);
// VERIFY(10) without byte check.
bool VerifyBlocks(MediumContext* medium, int32_t lba, int32_t count, int32_t blockSize);

}  // namespace drive_commands
