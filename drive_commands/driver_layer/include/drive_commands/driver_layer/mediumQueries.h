#pragma once
// What the medium tables answer about the inserted medium: free blocks, the
// next writable address of a track, the extent of a CD track and the
// medium's identification bytes.

#include <cstdint>

namespace drive_commands {

struct MediumContext;

// The 48-byte record of GetTrackExtent (natural alignment: one byte of
// padding after the flags).
struct TrackExtent {
    int64_t start;
    int64_t size;
    // 2048, or 0 for a CD track that is not Mode 1 data.
    int64_t blockSize;
    int64_t end;
    uint8_t needsRestart;
    uint8_t formatRunning;
    uint8_t present;
    uint8_t status[4];
    int32_t maxWriteSpeed;
    int32_t maxReadSpeed;
};
static_assert(sizeof(TrackExtent) == 48);

// The 68-byte record of GetMediumId.
struct MediumId {
    int32_t discType;
    uint8_t bytes[64];
};
static_assert(sizeof(MediumId) == 68);

// Write-once DVD and BD, DVD-RW and DVD+RW: 0 for a complete disc, else the
// free blocks of the last track (or of the invisible one), else what lies
// between READ CAPACITY and the last possible lead-out.
int32_t GetSequentialFreeBlocks(MediumContext* medium);
// DVD-RAM: the size of the last track.
int32_t GetDvdRamFreeBlocks(MediumContext* medium);
// The next writable address of the track (0 when the drive marks it not
// valid); false when READ TRACK INFORMATION fails.
bool GetTrackNextWritableAddress(MediumContext* medium, int32_t trackMode, int32_t dataForm, int32_t track,
                                 int32_t* address);
// A CD track as GetDiscInfo describes it; a track not on the disc leaves
// the record 0 and answers true.
bool GetCdTrackExtent(MediumContext* medium, int32_t track, TrackExtent* extent);
// READ DISC STRUCTURE format 03h of media type 1: the 64 bytes after the
// header, and the DiscType.
bool GetDvdMediumId(MediumContext* medium, MediumId* id);

}  // namespace drive_commands
