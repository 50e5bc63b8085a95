// The seven drivers and their medium tables. The slots filled here are the
// fixed bodies and the operations of opening, closing and sense decoding;
// the others are filled by the operations of the read and the write side.

#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/capabilities.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/cdTrackWriting.h"
#include "drive_commands/driver_layer/deviceInformation.h"
#include "drive_commands/driver_layer/deviceOpening.h"
#include "drive_commands/driver_layer/discInformation.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "drive_commands/driver_layer/dvdSessionClosing.h"
#include "drive_commands/driver_layer/mmcCdSessions.h"
#include "drive_commands/driver_layer/mmcCdWriting.h"
#include "drive_commands/driver_layer/recorderCdWriting.h"
#include "drive_commands/driver_layer/rewritableMedia.h"
#include "drive_commands/driver_layer/scsiReaderOperations.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/driver_layer/writeLoop.h"
#include "drive_commands/driver_layer/writeOnceMedia.h"
#include "drive_commands/driver_layer/writeSpeeds.h"
#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands {
namespace {

// Fills the reader-capability slot of kNullMediumTable, which serves every DiscType of the default
// driver and DiscTypes 1-19 of the SCSI reader driver. It assigns a value-initialized ReaderCaps
// over the caller's struct, discarding whatever it held, and reports success. A medium without a
// real table therefore answers as one with no reader capabilities, not as a failed query. caps
// must point to a valid struct; the context is never read.
bool clearReaderCaps(MediumContext*, ReaderCaps* caps) {
    *caps = ReaderCaps{};
    // Returning true rather than false is what separates the caps helpers from clearMediumId
    // below: callers may use the zeroed result as a real answer.
    return true;
}

// Writer counterpart of clearReaderCaps, used only by kNullMediumTable. The SCSI, DVD, BD and HD
// DVD read tables point their writer slot at GetNoWriterCaps instead, and the MMC CD read table
// reports CD writer caps.
bool clearWriterCaps(MediumContext*, WriterCaps* caps) {
    *caps = WriterCaps{};
    return true;
}

// Medium-id slot of kNullMediumTable. Unlike the two caps helpers it writes with memset over
// kMediumIdSize bytes, so id must point to at least that many bytes. It then reports failure.
bool clearMediumId(MediumContext*, MediumId* id) {
    // The zeroing comes before the false return, so a caller that ignores the result still reads a
    // defined buffer rather than stale bytes.
    std::memset(id, 0, kMediumIdSize);
    // false tells the caller this medium has no id. Tables that leave GetMediumId unset differ:
    // the CD read, SCSI CD read, HD DVD read, MMC CD write and recorder CD write tables have no
    // slot at all, while this one has a slot that answers.
    return false;
}

// Free-block count for the CD, SCSI CD, DVD, BD and HD DVD read tables; the context is never
// consulted. The writable tables fill the slot with MmcCdGetFreeBlocks, RecorderGetFreeBlocks,
// GetSequentialFreeBlocks or GetDvdRamFreeBlocks, and kMmcBdReTable leaves it unset.
int32_t noFreeBlocks(MediumContext*) {
    // Zero is a fixed answer, not a measured one: a medium opened through a reader table reports
    // no free blocks whatever is on the disc.
    return 0;
}

// Returns a null enumerator rather than an empty one, for the null table and all five read tables.
// A caller that uses the result of EnumWriteSpeeds without a null check would fail on these media.
vlmx::IEnum* noWriteSpeeds(MediumContext*) {
    return nullptr;
}

// Reports that no medium information is available and leaves the MediumInfo untouched, so the
// caller's struct keeps what it held. The null table, the CD, SCSI CD and DVD read tables, both
// MMC CD write tables and the recorder table use it. The remaining tables leave GetMediumInfo
// unset.
bool noMediumInfo(MediumContext*, MediumInfo*) {
    return false;
}

// The DVD-RAM and BD-RE tables put this in GetNextWritableAddress, where the sequential tables use
// GetTrackNextWritableAddress or RecorderGetNextWritableAddress. All four inputs are ignored.
bool noNextWritableAddress(MediumContext*, int32_t, int32_t, int32_t, int32_t*) {
    // false signals no address. The output pointer is never written, so its target still holds the
    // caller's own value and must not be used as a result.
    return false;
}

// A template, so one definition yields a separate function per factor, each with the plain
// MediumContext* signature that the GetBlockingFactor slot takes, with no state or runtime
// argument. The tables use 1 for CD, 16 for the DVD types and 32 for the BD and HD DVD types. A
// new factor only needs a new instantiation named in a table.
template <int32_t Factor>
int32_t blockingFactor(MediumContext*) {
    // Factor is a compile-time constant, so blockingFactor<16> returns 16 for any context,
    // including null.
    return Factor;
}

// Success without any drive command, for the PrepareMedium slot of the recorder CD table and the
// DVD-RAM table. The other writable tables point that slot at a medium-specific routine; BD-RE
// uses PrepareBdWriteOnce.
bool prepareMediumDone(MediumContext*, vlmx::IInterface*, const WriteOptions*) {
    return true;
}

// OpenSession for DVD-RAM and BD-RE. It reports success without sending anything, so the caller
// goes on as if a session had been opened. Its signature equals prepareMediumDone's, but the two
// are kept as separate functions.
bool sessionDone(MediumContext*, vlmx::IInterface*, const WriteOptions*) {
    return true;
}

// OpenTrack for the DVD+RW table only. The bool is ignored and neither int32_t out pointer is
// written, so a caller reading them after success sees its own initial values. On that table, both
// OpenSession and PrepareMedium go to PrepareDvdPlusRw, and CloseTrack is closeTrackDone.
bool openTrackDone(MediumContext*, vlmx::IInterface*, const WriteOptions*, bool, int32_t*, int32_t*) {
    return true;
}

// CloseTrack of the DVD+RW table. The four int32_t arguments are ignored, and success is returned
// so the caller proceeds to the session step.
bool closeTrackDone(MediumContext*, vlmx::IInterface*, int32_t, int32_t, int32_t, int32_t) {
    return true;
}

// CloseSession of the DVD-RAM table. The progress callback and its context pointer are never
// called, so a caller waiting on progress gets no updates from this step. FinishWrite for that
// table is DvdRamFinishWrite.
bool closeSessionDone(MediumContext*, vlmx::IInterface*, ProgressFunction, void*) {
    return true;
}

// FinishFormat for DVD-RAM and BD-RE. It returns success at once without calling the progress
// function. DVD-RW, DVD-RW (RO) and DVD+RW use their own finishing routines instead.
bool finishFormatDone(MediumContext*, vlmx::IInterface*, ProgressFunction, void*) {
    return true;
}

// Shared by all seven descriptors as GetTransferBuffer. The pointer comes from the recorder object
// held in the context; nothing here allocates, copies or frees it. A null context, or a context
// without a recorder, yields nullptr, so callers must check before writing.
uint8_t* getTransferBuffer(DriveContext* context) {
    // && evaluates left to right and stops early: context->recorder is read only once context is
    // non-null, and GetDataBuffer is called only once recorder is non-null.
    return context && context->recorder ? context->recorder->GetDataBuffer() : nullptr;
}

// No-op placed in every descriptor's EmptyOperation slot; it takes the context only to match the
// slot type and never touches it. Like every helper here, it must keep the exact slot signature,
// since the tables store its address directly. Designated initializers in the tables must follow
// the member order of their struct.
void emptyOperation(DriveContext*) {}

}  // namespace

// every DiscType of "DEF-DRV", DiscTypes 1-19 of "SCIRDEF-DRV".
const MediumOperationTable kNullMediumTable = {
    .GetReaderCaps = clearReaderCaps,
    .GetWriterCaps = clearWriterCaps,
    .GetRandomAccessCaps = GetNoRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = noWriteSpeeds,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = clearMediumId,
};

// CD-ROM; CD-R and CD-RW in the reader drivers.
const MediumOperationTable kMmcCdReadTable = {
    .GetReaderCaps = GetCdReaderCaps,
    .GetWriterCaps = GetCdWriterCaps,
    .GetFreeBlocks = noFreeBlocks,
    .GetBlockingFactor = blockingFactor<1>,
    .SetReadSpeed = SetCdReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .StopAudio = StopAudio,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = noWriteSpeeds,
    .GetMaxTransferLength = GetMaxTransferLength,
};

// CD-ROM in "SCIRDEF-DRV".
const MediumOperationTable kScsiCdReadTable = {
    .GetReaderCaps = GetScsiReaderCaps,
    .GetWriterCaps = GetNoWriterCaps,
    .GetFreeBlocks = noFreeBlocks,
    .GetBlockingFactor = blockingFactor<1>,
    .SetReadSpeed = ScsiSetReadSpeed,
    .ReadBlocks = ScsiReadBlocks,
    .StopAudio = StopAudio,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = noWriteSpeeds,
    .GetMaxTransferLength = GetMaxTransferLength,
};

// DVD types in the readers and in the writers without an own table.
const MediumOperationTable kMmcDvdReadTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetNoWriterCaps,
    .GetFreeBlocks = noFreeBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = noWriteSpeeds,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// BD types without an own table.
const MediumOperationTable kMmcBdReadTable = {
    .GetReaderCaps = GetBdReaderCaps,
    .GetWriterCaps = GetNoWriterCaps,
    .GetFreeBlocks = noFreeBlocks,
    .GetBlockingFactor = blockingFactor<32>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = noWriteSpeeds,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetBdMediumId,
};

// HD DVD types.
const MediumOperationTable kMmcHdDvdReadTable = {
    .GetReaderCaps = GetHdDvdReaderCaps,
    .GetWriterCaps = GetNoWriterCaps,
    .GetFreeBlocks = noFreeBlocks,
    .GetBlockingFactor = blockingFactor<32>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = noWriteSpeeds,
    .GetMaxTransferLength = GetMaxTransferLength,
};

// CD-R, CD-RW in "MMCWDEF-DRV".
const MediumOperationTable kMmcCdWriteTable = {
    .GetReaderCaps = GetCdReaderCaps,
    .GetWriterCaps = GetCdWriterCaps,
    .GetFreeBlocks = MmcCdGetFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = MmcCdSetWriteParams,
    .OpenSession = MmcCdOpenSession,
    .FinishWrite = FinishWriteBySyncCache,
    .PrepareMedium = PrepareCdMedium,
    .OpenTrack = MmcCdOpenTrack,
    .CloseTrack = MmcCdCloseTrack,
    .CloseSession = CloseCdSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<1>,
    .EraseDisc = BlankAndWait,
    .SetReadSpeed = SetCdReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .PlayAudio = MmcPlayAudio,
    .StopAudio = StopAudio,
    .PauseAudio = MmcPauseAudio,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = EnumWriteSpeedsFromCapabilitiesPage,
    .GetMaxTransferLength = GetMaxTransferLength,
};

// CD-R, CD-RW in "MMC-DVD-+RW".
const MediumOperationTable kMmcCdWriteTable2 = {
    .GetReaderCaps = GetCdReaderCaps,
    .GetWriterCaps = GetCdWriterCaps,
    .GetFreeBlocks = MmcCdGetFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = MmcCdSetWriteParams,
    .OpenSession = MmcCdOpenSessionUserData,
    .FinishWrite = FinishWriteBySyncCache,
    .PrepareMedium = PrepareCdMedium,
    .OpenTrack = MmcCdOpenTrack,
    .CloseTrack = MmcCdCloseTrack,
    .CloseSession = CloseCdSession,
    .WriteBlocks = MmcCdWriteRepackedBlocks,
    .GetBlockingFactor = blockingFactor<1>,
    .EraseDisc = MmcEraseDisc,
    .SetReadSpeed = SetCdReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .PlayAudio = MmcPlayAudio,
    .StopAudio = StopAudio,
    .PauseAudio = MmcPauseAudio,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = EnumWriteSpeedsFromCapabilitiesPage,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// CD-R, CD-RW in "CW-DRV".
const MediumOperationTable kRecorderCdWriteTable = {
    .GetReaderCaps = GetCdReaderCaps,
    .GetWriterCaps = GetCdWriterCaps,
    .GetFreeBlocks = RecorderGetFreeBlocks,
    .GetNextWritableAddress = RecorderGetNextWritableAddress,
    .SetWriteParams = RecorderSetWriteParams,
    .OpenSession = RecorderOpenSession,
    .FinishWrite = RecorderFinishWrite,
    .PrepareMedium = prepareMediumDone,
    .OpenTrack = RecorderOpenTrack,
    .CloseTrack = RecorderCloseTrack,
    .CloseSession = RecorderCloseSession,
    .WriteBlocks = RecorderWriteBlocks,
    .GetBlockingFactor = blockingFactor<1>,
    .EraseDisc = BlankAndWait,
    .SetReadSpeed = SetCdReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .StopAudio = StopAudio,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .GetMediumInfo = noMediumInfo,
    .EnumWriteSpeeds = EnumWriteSpeedsFromSpeedRow,
    .GetMaxTransferLength = GetMaxTransferLength,
};

// DVD-R.
const MediumOperationTable kMmcDvdMinusRTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdMinusRWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdMinusRWriteParams,
    .OpenSession = OpenDvdMinusRSession,
    .FinishWrite = FinishDvdMinusRWrite,
    .PrepareMedium = PrepareDvdWriteOnce,
    .OpenTrack = OpenDvdTrack,
    .CloseTrack = CloseDvdMinusRTrack,
    .CloseSession = CloseDvdMinusRSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// DVD-R DL.
const MediumOperationTable kMmcDvdMinusRDlTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdMinusRDlWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdMinusRWriteParams,
    .OpenSession = OpenDvdMinusRDlSession,
    .FinishWrite = FinishDvdMinusRWrite,
    .PrepareMedium = PrepareDvdWriteOnce,
    .OpenTrack = OpenDvdTrack,
    .CloseTrack = CloseDvdMinusRTrack,
    .CloseSession = CloseDvdMinusRSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// DVD+R.
const MediumOperationTable kMmcDvdPlusRTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdPlusRWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdPlusRWriteParams,
    .OpenSession = OpenDvdPlusRSession,
    .FinishWrite = FinishDvdPlusRWrite,
    .PrepareMedium = PrepareDvdWriteOnce,
    .OpenTrack = OpenDvdTrack,
    .CloseTrack = CloseDvdPlusRTrack,
    .CloseSession = CloseDvdPlusRSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// DVD+R DL.
const MediumOperationTable kMmcDvdPlusRDlTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdPlusRWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdPlusRWriteParams,
    .OpenSession = OpenDvdPlusRDlSession,
    .FinishWrite = FinishDvdPlusRWrite,
    .PrepareMedium = PrepareDvdWriteOnce,
    .OpenTrack = OpenDvdTrack,
    .CloseTrack = CloseDvdPlusRTrack,
    .CloseSession = CloseDvdPlusRSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// BD-R.
const MediumOperationTable kMmcBdRTable = {
    .GetReaderCaps = GetBdReaderCaps,
    .GetWriterCaps = GetBdRWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetBdWriteParams,
    .OpenSession = OpenBdSession,
    .FinishWrite = CloseBdSession,
    .PrepareMedium = PrepareBdWriteOnce,
    .OpenTrack = OpenBdTrack,
    .CloseTrack = CloseDvdPlusRTrack,
    .CloseSession = CloseBdSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<32>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .GetRandomAccessCaps = GetDefaultRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetBdMediumId,
};

// DVD-RW.
const MediumOperationTable kMmcDvdMinusRwTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdMinusRWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdMinusRWriteParams,
    .OpenSession = OpenDvdMinusRSession,
    .FinishWrite = FinishDvdMinusRWrite,
    .PrepareMedium = PrepareDvdWriteOnce,
    .OpenTrack = OpenDvdTrack,
    .CloseTrack = CloseDvdMinusRTrack,
    .CloseSession = CloseDvdMinusRSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .EnumFormats = EnumDvdMinusRwFormats,
    .FormatDisc = FormatDvdMinusRwDisc,
    .FinishFormat = FinishDvdMinusRwFormatting,
    .SetSpeeds = SetDvdMinusRwSpeeds,
    .FlushCache = FlushMediumCache,
    .VerifyBlocks = VerifyBlocks,
    .FinishRandomWrite = FlushRandomWrite,
    .GetRandomAccessCaps = GetDvdMinusRwRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// DVD-RW (RO).
const MediumOperationTable kMmcDvdMinusRwRoTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdMinusRwRoWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdMinusRWriteParams,
    .OpenSession = OpenDvdMinusRSession,
    .FinishWrite = FinishDvdMinusRWrite,
    .PrepareMedium = PrepareDvdMinusRwRo,
    .OpenTrack = OpenDvdMinusRwRoTrack,
    .CloseTrack = CloseDvdMinusRTrack,
    .CloseSession = CloseDvdMinusRSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .EnumFormats = EnumDvdMinusRwRoFormats,
    .FormatDisc = FormatDvdMinusRwDisc,
    .FinishFormat = FinishDvdMinusRwFormatting,
    .SetSpeeds = SetDvdMinusRwSpeeds,
    .FlushCache = FlushMediumCache,
    .VerifyBlocks = VerifyBlocks,
    .FinishRandomWrite = FlushRandomWrite,
    .GetRandomAccessCaps = GetDvdMinusRwRandomAccessCaps,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// DVD+RW.
const MediumOperationTable kMmcDvdPlusRwTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdPlusRwWriterCaps,
    .GetFreeBlocks = GetSequentialFreeBlocks,
    .GetNextWritableAddress = GetTrackNextWritableAddress,
    .SetWriteParams = SetDvdPlusRWriteParams,
    .OpenSession = PrepareDvdPlusRw,
    .FinishWrite = CloseDvdPlusRwSession,
    .PrepareMedium = PrepareDvdPlusRw,
    .OpenTrack = openTrackDone,
    .CloseTrack = closeTrackDone,
    .CloseSession = CloseDvdPlusRwSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .EraseDisc = EraseByFormat,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .EnumFormats = EnumDvdPlusRwFormats,
    .FormatDisc = FormatDvdPlusRwDisc,
    .FinishFormat = FinishDvdPlusRwFormat,
    .SetSpeeds = SetSpeedsResumingFormat,
    .FlushCache = FlushMediumCache,
    .VerifyBlocks = VerifyBlocks,
    .FinishRandomWrite = FlushRandomWrite,
    .GetRandomAccessCaps = GetDvdPlusRwRandomAccessCaps,
    .GetTrackExtent = GetDvdPlusRwTrackExtent,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// DVD-RAM.
const MediumOperationTable kMmcDvdRamTable = {
    .GetReaderCaps = GetDvdReaderCaps,
    .GetWriterCaps = GetDvdRamWriterCaps,
    .GetFreeBlocks = GetDvdRamFreeBlocks,
    .GetNextWritableAddress = noNextWritableAddress,
    .SetWriteParams = DvdRamWriteParams,
    .OpenSession = sessionDone,
    .FinishWrite = DvdRamFinishWrite,
    .PrepareMedium = prepareMediumDone,
    .OpenTrack = OpenDvdRamTrack,
    .CloseTrack = DvdRamCloseTrack,
    .CloseSession = closeSessionDone,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<16>,
    .EraseDisc = EraseRandomWritable,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .EnumFormats = EnumDvdRamFormats,
    .FormatDisc = FormatDvdRamDisc,
    .FinishFormat = finishFormatDone,
    .SetSpeeds = SetDvdRamSpeeds,
    .FlushCache = FlushMediumCache,
    .VerifyBlocks = VerifyBlocks,
    .FinishRandomWrite = FlushRandomWrite,
    .GetRandomAccessCaps = GetDvdRamRandomAccessCaps,
    .GetTrackExtent = GetDvdRamTrackExtent,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetDvdMediumId,
};

// BD-RE.
const MediumOperationTable kMmcBdReTable = {
    .GetReaderCaps = GetBdReaderCaps,
    .GetWriterCaps = GetBdReWriterCaps,
    .GetNextWritableAddress = noNextWritableAddress,
    .SetWriteParams = SetBdWriteParams,
    .OpenSession = sessionDone,
    .FinishWrite = CloseBdSession,
    .PrepareMedium = PrepareBdWriteOnce,
    .OpenTrack = OpenDvdRamTrack,
    .CloseTrack = CloseDvdMinusRTrack,
    .CloseSession = CloseBdSession,
    .WriteBlocks = MmcWriteBlocks,
    .GetBlockingFactor = blockingFactor<32>,
    .EraseDisc = EraseRandomWritable,
    .SetReadSpeed = SetStreamingReadSpeed,
    .ReadBlocks = MmcReadBlocks,
    .EnumFormats = EnumBdReFormats,
    .FormatDisc = FormatBdReDisc,
    .FinishFormat = finishFormatDone,
    .SetSpeeds = SetSpeedsResumingFormat,
    .FlushCache = FlushMediumCache,
    .VerifyBlocks = VerifyBlocks,
    .FinishRandomWrite = FlushRandomWrite,
    .GetRandomAccessCaps = GetBdReRandomAccessCaps,
    .GetTrackExtent = GetBdReTrackExtent,
    .EnumWriteSpeeds = EnumWriteSpeedsFromPerformance,
    .GetMaxTransferLength = GetMaxTransferLength,
    .GetMediumId = GetBdMediumId,
};

// MMC CD writer and MMC reader of all other media.
const DriveDriverDescriptor kMmcWriterDriver = {
    "MMCWDEF-DRV                    ",
    {
        .OpenDevice = OpenDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetDiscInfo = GetWriterDiscInfo,
        .WaitReady = WaitReady,
        .GetModePage = GetModePage,
        .SetModePage = SetModePage,
        .EjectDisc = EjectDisc,
        .LoadDisc = LoadDisc,
        .LockTray = LockTray,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetMechanismStatus = GetMechanismStatus,
        .GetBufferCapacity = GetBufferCapacity,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
        .GetTrayCaps = GetTrayCaps,
    },
    {&kMmcCdReadTable, &kMmcCdWriteTable, &kMmcCdWriteTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcBdReadTable, &kMmcBdReadTable,
     &kMmcBdReadTable, &kMmcBdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable},
};

// CD writer through the recorder classes.
const DriveDriverDescriptor kRecorderCdDriver = {
    "CW-DRV                         ",
    {
        .OpenDevice = OpenDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetDiscInfo = GetWriterDiscInfo,
        .WaitReady = WaitReady,
        .GetModePage = GetModePage,
        .SetModePage = SetModePage,
        .EjectDisc = EjectDisc,
        .LoadDisc = LoadDisc,
        .LockTray = LockTray,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetMechanismStatus = GetMechanismStatus,
        .GetBufferCapacity = GetBufferCapacity,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
        .GetTrayCaps = GetTrayCaps,
    },
    {&kMmcCdReadTable, &kRecorderCdWriteTable, &kRecorderCdWriteTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcBdReadTable, &kMmcBdReadTable,
     &kMmcBdReadTable, &kMmcBdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable},
};

// MMC reader.
const DriveDriverDescriptor kMmcReaderDriver = {
    "MMCRDEF-DRV                    ",
    {
        .OpenDevice = OpenDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetDiscInfo = GetMmcReaderDiscInfo,
        .WaitReady = WaitReady,
        .GetModePage = GetModePage,
        .SetModePage = SetModePage,
        .EjectDisc = EjectDisc,
        .LoadDisc = LoadDisc,
        .LockTray = LockTray,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetMechanismStatus = GetMechanismStatus,
        .GetBufferCapacity = GetBufferCapacity,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
        .GetTrayCaps = GetTrayCaps,
    },
    {&kMmcCdReadTable, &kMmcCdReadTable, &kMmcCdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcBdReadTable, &kMmcBdReadTable,
     &kMmcBdReadTable, &kMmcBdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable},
};

// SCSI-2 (pre-MMC) CD reader.
const DriveDriverDescriptor kScsiReaderDriver = {
    "SCIRDEF-DRV                    ",
    {
        .OpenDevice = OpenDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetDiscInfo = GetScsiReaderDiscInfo,
        .WaitReady = WaitReady,
        .GetModePage = ScsiGetModePage,
        .SetModePage = ScsiSetModePage,
        .EjectDisc = EjectDisc,
        .LoadDisc = LoadDisc,
        .LockTray = LockTray,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetMechanismStatus = ScsiGetMechanismStatus,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
        .GetTrayCaps = GetTrayCaps,
    },
    {&kScsiCdReadTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable,
     &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable,
     &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable,
     &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable},
};

// MMC driver with the reader tables and the writer form of the disc information.
const DriveDriverDescriptor kMmcReaderWriterInfoDriver = {
    "MMCRWDF-DRV                    ",
    {
        .OpenDevice = OpenDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetDiscInfo = GetWriterDiscInfo,
        .WaitReady = WaitReady,
        .GetModePage = GetModePage,
        .SetModePage = SetModePage,
        .EjectDisc = EjectDisc,
        .LoadDisc = LoadDisc,
        .LockTray = LockTray,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetMechanismStatus = GetMechanismStatus,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
        .GetTrayCaps = GetTrayCaps,
    },
    {&kMmcCdReadTable, &kMmcCdReadTable, &kMmcCdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable,
     &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcDvdReadTable, &kMmcBdReadTable, &kMmcBdReadTable,
     &kMmcBdReadTable, &kMmcBdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable},
};

// Identification only.
const DriveDriverDescriptor kDefaultDriver = {
    "DEF-DRV                        ",
    {
        .OpenDevice = OpenDefaultDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
    },
    {&kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable,
     &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable,
     &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable,
     &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable, &kNullMediumTable},
};

// MMC writer of CD, DVD and BD.
const DriveDriverDescriptor kMmcDvdDriver = {
    "MMC-DVD-+RW                    ",
    {
        .OpenDevice = OpenDevice,
        .CloseDevice = CloseDevice,
        .GetDeviceInfo = GetDeviceInfo,
        .GetDiscInfo = GetWriterDiscInfo,
        .WaitReady = WaitReady,
        .GetModePage = GetModePage,
        .SetModePage = SetModePage,
        .EjectDisc = EjectDisc,
        .LoadDisc = LoadDisc,
        .LockTray = LockTray,
        .GetTransferBuffer = getTransferBuffer,
        .EmptyOperation = emptyOperation,
        .GetMechanismStatus = GetMechanismStatus,
        .GetBufferCapacity = GetBufferCapacity,
        .GetLastSense = GetLastSense,
        .LockDrive = LockDrive,
        .GetTrayCaps = GetTrayCaps,
    },
    {&kMmcCdReadTable, &kMmcCdWriteTable2, &kMmcCdWriteTable2, &kMmcDvdReadTable, &kMmcDvdRamTable,
     &kMmcDvdMinusRTable, &kMmcDvdPlusRTable, &kMmcDvdMinusRwTable, &kMmcDvdPlusRwTable, &kMmcDvdPlusRDlTable,
     &kMmcDvdMinusRwRoTable, &kMmcDvdMinusRDlTable, &kMmcDvdReadTable, &kMmcBdReadTable, &kMmcBdRTable,
     &kMmcBdReadTable, &kMmcBdReTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable, &kMmcHdDvdReadTable},
};

// Looks up one of the seven descriptors by name, returning a pointer to the static const
// descriptor or nullptr. Matching is exact and case-sensitive on the part of each stored name
// before its first space. Stored names are padded with spaces, so callers pass the bare name. For
// example, "CW-DRV" finds kRecorderCdDriver, while "cw-drv", "CW", "CW-DRV " and "" all return
// nullptr. The returned pointer refers to static storage and stays valid for the life of the
// program.
const DriveDriverDescriptor* FindDriver(const char* name) {
    // Each entry holds a space-padded name, an operation block for device calls, and twenty
    // medium-table pointers. A table's position in that list matches the DiscType: the SCSI
    // reader's slot 0 is its CD-ROM table, and slots 1-19 are the null table. Device slots a
    // descriptor does not name, such as GetDiscInfo in kDefaultDriver or GetBufferCapacity in
    // kScsiReaderDriver, stay at the struct's defaults. A descriptor must be listed here to be
    // found, and its name must contain no inner space.
    static const DriveDriverDescriptor* const kDrivers[] = {&kMmcWriterDriver,  &kRecorderCdDriver,
                                                            &kMmcReaderDriver,  &kScsiReaderDriver,
                                                            &kMmcReaderWriterInfoDriver, &kDefaultDriver,
                                                            &kMmcDvdDriver};
    // A null name returns nullptr before strlen, which needs a valid string.
    if (!name)
        return nullptr;
    // The length is measured once, outside the loop. It is compared with each trimmed stored
    // length before memcmp runs, so memcmp never reads past the shorter of the two strings.
    const size_t length = std::strlen(name);
    // A linear scan over the seven entries that returns the first match. Because the trimmed names
    // all differ, the order of kDrivers changes how many comparisons a lookup makes but never
    // which descriptor it finds.
    for (const DriveDriverDescriptor* driver : kDrivers) {
        // strcspn counts the characters before the first space, or before the terminator if there
        // is none, so end points at the first padding space. For "MMCWDEF-DRV" followed by spaces,
        // the trimmed length is 11.
        const char* end = driver->name + std::strcspn(driver->name, " ");
        // The length check comes first. "CW-DRV" (6) against the trimmed "MMCWDEF-DRV" (11) fails
        // at once; against "CW-DRV" the lengths agree and memcmp compares the 6 bytes. A prefix
        // such as "MMC" (3) matches nothing, since no trimmed name has length 3.
        if (static_cast<size_t>(end - driver->name) == length && std::memcmp(driver->name, name, length) == 0)
            return driver;
    }
    // Reached for any unknown name, including the empty string. Every stored name begins with a
    // non-space character, so each trimmed length is above zero.
    return nullptr;
}

}  // namespace drive_commands
