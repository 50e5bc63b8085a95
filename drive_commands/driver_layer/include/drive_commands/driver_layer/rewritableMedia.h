#pragma once
// The medium operations of rewritable DVD and BD media in the DVD and BD
// writer driver: the formats a disc offers, formatting, erasing, ending a
// format, the streaming speeds (resuming a suspended DVD+RW background
// format), the restricted-overwrite write parameters of DVD-RW, ending
// random writing and the extent of track 1.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

// EnumFormats: an enumeration of vlmx::IRAAreaFormat; null when the request
// is not kind 1 (DVD-RAM and BD-RE answer any request) or the disc gives no
// format.
vlmx::IEnum* EnumDvdPlusRwFormats(MediumContext* medium, int32_t request);
vlmx::IEnum* EnumDvdMinusRwFormats(MediumContext* medium, int32_t request);
vlmx::IEnum* EnumDvdMinusRwRoFormats(MediumContext* medium, int32_t request);
vlmx::IEnum* EnumDvdRamFormats(MediumContext* medium, int32_t request);
vlmx::IEnum* EnumBdReFormats(MediumContext* medium, int32_t request);

// FormatDisc with one entry of EnumFormats (a vlmx::IRAAreaFormat).
bool FormatDvdPlusRwDisc(MediumContext* medium, vlmx::IInterface* ignored, vlmx::IInterface* format,
                         ProgressFunction progress, void* argument);
bool FormatDvdMinusRwDisc(MediumContext* medium, vlmx::IInterface* ignored, vlmx::IInterface* format,
                          ProgressFunction progress, void* argument);
bool FormatDvdRamDisc(MediumContext* medium, vlmx::IInterface* ignored, vlmx::IInterface* format,
                      ProgressFunction progress, void* argument);
bool FormatBdReDisc(MediumContext* medium, vlmx::IInterface* ignored, vlmx::IInterface* format,
                    ProgressFunction progress, void* argument);

// EraseDisc. DVD+RW: formatted again (the format-based erase). DVD-RAM and
// BD-RE: quick overwrites the start with the empty file system; full
// formats first (0-90 %), then overwrites.
bool EraseByFormat(MediumContext* medium, bool quick, ProgressFunction progress, void* argument);
bool EraseRandomWritable(MediumContext* medium, bool quick, ProgressFunction progress, void* argument);

// FinishFormat. DVD+RW: close session 0 (30 minutes). DVD-RW: closes the
// session unless the last one is complete.
bool FinishDvdPlusRwFormat(MediumContext* medium, vlmx::IInterface* ignored, ProgressFunction progress,
                           void* argument);
bool FinishDvdMinusRwFormatting(MediumContext* medium, vlmx::IInterface* ignored, ProgressFunction progress,
                                void* argument);

// SetSpeeds. DVD-RAM: the streaming speed. DVD+RW and BD-RE: the speed,
// power calibration, and a suspended background format resumed. DVD-RW:
// the speed and the restricted-overwrite write parameters (page cleared).
bool SetDvdRamSpeeds(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed);
bool SetSpeedsResumingFormat(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed,
                             int32_t writeSpeed);
bool SetDvdMinusRwSpeeds(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed);

// Mode page 05h for restricted overwrite (fixed packets of 16, link size
// 16, with the fallbacks), power calibration, the next writable address of
// the track, and a readiness wait of 60 s.
bool PutRestrictedOverwritePage(MediumContext* medium, int32_t track, bool clearPage, int32_t* address);

// FinishRandomWrite: the cache flushed; a failed flush is reported and
// fails on every rewritable medium.
bool FlushRandomWrite(MediumContext* medium);

// GetTrackExtent of track 1 (a null track is track 1; higher tracks fail).
bool GetDvdPlusRwTrackExtent(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent);
bool GetDvdRamTrackExtent(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent);
bool GetBdReTrackExtent(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent);

// Other members of the rewritable tables.
// DVD+RW PrepareMedium and OpenSession: the disc formatted with its
// type-26h descriptor.
bool PrepareDvdPlusRw(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);
// DVD+RW FinishWrite and CloseSession: close the session, wait 20 minutes.
bool CloseDvdPlusRwSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                           void* argument);
// DVD-RW restricted overwrite PrepareMedium: a quick format.
bool PrepareDvdMinusRwRo(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);
// DVD-RW restricted overwrite OpenTrack: the restricted-overwrite page.
bool OpenDvdMinusRwRoTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options,
                           bool lastSession, int32_t* value, int32_t* address);
// DVD-RAM SetWriteParams: the drive ready and the disc information readable.
bool DvdRamWriteParams(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);
// DVD-RAM FinishWrite and CloseTrack: SYNCHRONIZE CACHE and a wait of 240 s.
bool DvdRamFinishWrite(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress, void* argument);
bool DvdRamCloseTrack(MediumContext* medium, vlmx::IInterface* track, int32_t ignored1, int32_t ignored2,
                      int32_t value1, int32_t value2);
// DVD-RAM OpenTrack: address 0.
bool OpenDvdRamTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options,
                     bool lastSession, int32_t* value, int32_t* address);

}  // namespace drive_commands
