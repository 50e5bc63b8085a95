#pragma once
// The operations of the SCSI-2 reader driver "SCIRDEF-DRV": they drive the
// library's reader object instead of building MMC commands, and use the
// six-byte MODE SENSE and MODE SELECT for mode pages.

#include <cstddef>
#include <cstdint>

namespace vlmx {
class IModePage;
}

namespace drive_commands {

struct DriveContext;
struct MediumContext;
struct ReadRequest;

// CD-DA read commands tried in this order until one reads.
inline constexpr uint8_t kCddaCandidates[8] = {0x40, 0x08, 0x28, 0xD4, 0xD8, 0xD4, 0x28, 0xBE};

// The page of the code in six-byte mode data: from byte 4 + the block
// descriptor length up to the mode data length + 1, never past size. A page
// with SPF is 4 + its 16-bit length long, otherwise 2 + byte 1; a length
// running past the end is cut there.
bool FindModePage6(const uint8_t* modeData, size_t size, uint8_t pageCode, size_t& offset, size_t& length);

vlmx::IModePage* ScsiGetModePage(DriveContext* context, int32_t page, int32_t length, int32_t subpage);
bool ScsiSetModePage(DriveContext* context, vlmx::IModePage* page);
// No command is sent: the buffer is cleared.
bool ScsiGetMechanismStatus(DriveContext* context, uint8_t* destination, int32_t length);
bool ScsiGetBufferCapacity(DriveContext* context, int32_t* bufferLength, int32_t* freeLength);

// The reader's SetSpeed, 99 for 0.
bool ScsiSetReadSpeed(MediumContext* medium, double* speed);
bool ScsiReadBlocks(MediumContext* medium, uint8_t* destination, int32_t size, const ReadRequest* request,
                    int32_t* bytesRead, int32_t* bytesPerSector);

}  // namespace drive_commands
