#pragma once
// What the writer and the reader forms of GetDiscInfo share: the drive and
// tray locks held during the scan, the members copied from the replies, the
// check of the track range a disc information block announces, and the
// final report with the engine object (or none).

#include <cstdint>

#include "drive_commands/driver_layer/CDInfoRecord.h"
#include "drive_commands/driver_layer/mmcCommands.h"

namespace vlmx {
class ICDInfo;
}

namespace drive_commands {

struct DriveContext;

// Request flags of GetDiscInfo.
inline constexpr int32_t kInfoPma = 0x01;
inline constexpr int32_t kInfoSession = 0x04;
inline constexpr int32_t kInfoToc = 0x08;
inline constexpr int32_t kInfoTracks = 0x10;
inline constexpr int32_t kInfoFreeBlocks = 0x20;
inline constexpr int32_t kInfoFullToc = 0x40;
inline constexpr int32_t kInfoCdText = 0x80;
inline constexpr int32_t kInfoLayers = 0x400;

// LockDrive and LockTray of the driver for the scan's lifetime (the tray
// from lockTray() on).
class ScanLocks {
public:
    explicit ScanLocks(DriveContext* context);
    ~ScanLocks();
    ScanLocks(const ScanLocks&) = delete;
    ScanLocks& operator=(const ScanLocks&) = delete;
    void lockTray();
    void unlockTray();

private:
    DriveContext* m_context;
    bool m_drive = false;
    bool m_tray = false;
};

// Reports "Detecting inserted cd-rom" and checks readiness; a drive that is
// not ready reports the disc-in-drive state and answers false.
bool StartScan(DriveContext* context);
// Reports the outcome and answers a new CCDInfo_Impl, or frees the record
// and answers null.
vlmx::ICDInfo* FinishScan(DriveContext* context, bool succeeded, CDInfoRecord& record);

// The fields of a disc information block (34 bytes).
int32_t DiscStatus(const uint8_t* info);
int32_t FirstTrack(const uint8_t* info);
int32_t SessionCount(const uint8_t* info);
int32_t FirstTrackInLastSession(const uint8_t* info);
int32_t LastTrackInLastSession(const uint8_t* info);
// The most tracks a disc of the DiscType can hold.
int32_t MaxTracks(int32_t discType);
// False, with a plain message, when the block announces a track range the
// disc cannot have.
bool TrackRangePossible(DriveContext* context, const uint8_t* info, int32_t discType);
// The same for the entries of the record's TOC (the lead-out aside).
bool TocSizePossible(DriveContext* context, const CDInfoRecord& record);

// The members filled from replies; the TOC and the full TOC are allocated
// for their whole descriptors.
void PutDiscInformation(CDInfoRecord& record, const DiscInfoBlock& block);
void PutSessionInformation(CDInfoRecord& record, const SessionInfoBlock& block);
void PutToc(CDInfoRecord& record, const Reply& reply, int32_t count);
void PutFullToc(CDInfoRecord& record, const Reply& reply, int32_t count);
void PutCdText(CDInfoRecord& record, const Reply& packs, int32_t count);
bool ReadTocInto(DriveContext* context, CDInfoRecord& record);
bool ReadSessionInto(DriveContext* context, CDInfoRecord& record);
bool ReadFullTocInto(DriveContext* context, CDInfoRecord& record);
bool ReadCdTextInto(DriveContext* context, CDInfoRecord& record);
// Flags 20h and 400h: free blocks from the medium's table, the capacity of
// BD and HD DVD, and the layer sizes.
void FillSizes(DriveContext* context, CDInfoRecord& record, int32_t flags);

}  // namespace drive_commands
