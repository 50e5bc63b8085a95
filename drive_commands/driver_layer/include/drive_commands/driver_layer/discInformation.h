#pragma once
// GetDiscInfo of the writer drivers: what is on the inserted disc, as a new
// vlmx::ICDInfo with one reference for the caller, or null with the
// "DiscInDrive: Error" report. It trusts READ TRACK INFORMATION for the track
// records and adds the invisible track. Request flags: 01h PMA, 04h session information, 08h
// TOC, 10h TOC and track records, 20h free blocks and capacity, 40h full
// TOC, 80h CD-Text, 400h layer sizes.

#include <cstdint>

namespace vlmx {
class ICDInfo;
}

namespace drive_commands {

struct DriveContext;

vlmx::ICDInfo* GetWriterDiscInfo(DriveContext* context, int32_t flags);

// GetDiscInfo of the reader drivers: the track records are made from the
// TOC, so that drives without READ TRACK INFORMATION still give them. Mode
// bits: 1 an unknown disc type byte is told by reading track 1 as Mode 2
// Form 1, 2 the data-mode probe sets the Mode of data tracks, 4 every disc
// is a CD-ROM (no profile is asked).
vlmx::ICDInfo* GetReaderDiscInfo(DriveContext* context, int32_t flags, int32_t mode);
// Mode 2, for "MMCRDEF-DRV", and mode 5, for "SCIRDEF-DRV".
vlmx::ICDInfo* GetMmcReaderDiscInfo(DriveContext* context, int32_t flags);
vlmx::ICDInfo* GetScsiReaderDiscInfo(DriveContext* context, int32_t flags);

}  // namespace drive_commands
