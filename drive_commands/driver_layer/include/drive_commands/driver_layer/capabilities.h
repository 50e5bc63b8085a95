#pragma once
// The capability operations of the medium tables and the drive's tray
// operation. Each member first asks the drive (features, the profile list,
// mode page 2Ah), then lets the "Caps_*" settings of the medium replace what
// it found. They never fail: a command that fails leaves the default.

#include <cstdint>

namespace drive_commands {

struct DriveContext;
struct MediumContext;
struct ReaderCaps;
struct RandomAccessCaps;
struct TrayCaps;
struct WriterCaps;

// CD tables.
bool GetCdReaderCaps(MediumContext* medium, ReaderCaps* caps);
bool GetCdWriterCaps(MediumContext* medium, WriterCaps* caps);
// The CD-RW variant: no track-at-once, quick erase ("Caps_QuickErase").
bool GetCdRwWriterCaps(MediumContext* medium, WriterCaps* caps);
// BD and HD DVD tables, by MMC profile.
bool GetReaderCapsByProfile(MediumContext* medium, uint16_t profile, ReaderCaps* caps);
bool GetWriterCapsByProfile(MediumContext* medium, uint16_t profile, WriterCaps* caps);
bool GetBdReaderCaps(MediumContext* medium, ReaderCaps* caps);
bool GetHdDvdReaderCaps(MediumContext* medium, ReaderCaps* caps);
bool GetBdRWriterCaps(MediumContext* medium, WriterCaps* caps);
bool GetBdReWriterCaps(MediumContext* medium, WriterCaps* caps);
// DVD tables.
bool GetDvdReaderCaps(MediumContext* medium, ReaderCaps* caps);
bool GetDvdMinusRWriterCaps(MediumContext* medium, WriterCaps* caps);
bool GetDvdMinusRDlWriterCaps(MediumContext* medium, WriterCaps* caps);
bool GetDvdPlusRWriterCaps(MediumContext* medium, WriterCaps* caps);
bool GetDvdPlusRwWriterCaps(MediumContext* medium, WriterCaps* caps);
bool GetDvdMinusRwRoWriterCaps(MediumContext* medium, WriterCaps* caps);
bool GetDvdRamWriterCaps(MediumContext* medium, WriterCaps* caps);
// Tables that do not write: nothing writable, the request flags and the
// transfer length kept.
bool GetNoWriterCaps(MediumContext* medium, WriterCaps* caps);
// The SCSI-2 reader: nothing is asked of the drive.
bool GetScsiReaderCaps(MediumContext* medium, ReaderCaps* caps);

// Random access, by table.
bool GetDefaultRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps);
bool GetDvdPlusRwRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps);
bool GetDvdMinusRwRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps);
bool GetDvdRamRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps);
bool GetBdReRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps);
// The null table's: all five flags 0, nothing asked.
bool GetNoRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps);

// Common operation: eject, close and loading mechanism.
bool GetTrayCaps(DriveContext* context, TrayCaps* caps);

// Bytes one transfer command may move, kept in the medium's configuration
// as "MaxTransferLength" after the first call.
int32_t GetMaxTransferLength(MediumContext* medium);
// The bus buffer limit of the host adapter for the disc type: the adapter's
// maximum transfer, or the registry's "CDMaxBufferSize" / "DVDMaxBufferSize".
int32_t BusBufferLimit(uint16_t adapter, int32_t discType);

}  // namespace drive_commands
