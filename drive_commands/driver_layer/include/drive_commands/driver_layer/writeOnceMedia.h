#pragma once
// The medium operations that prepare, open and close writing on write-once
// and sequential DVD and BD media in the DVD and BD writer driver. The
// caller's order: PrepareMedium, SetWriteParams, OpenSession (disc at once)
// or OpenTrack per track (incremental), WriteBlocks, CloseTrack,
// FinishWrite, CloseSession. The session and track arguments are the
// engine's vlmx::IWriteSession and vlmx::IWriteTrack objects.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

// PrepareMedium. DVD: power calibration when the disc lists OPC tables.
// BD: one readiness check and the calibration; the session counts as open.
bool PrepareDvdWriteOnce(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);
bool PrepareBdWriteOnce(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);

// SetWriteParams: the write speed (SET STREAMING first), then mode page 05h
// for incremental writing (DVD-R, with fallbacks; DVD+R, a refusal
// ignored); BD only the speed.
bool SetDvdMinusRWriteParams(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
bool SetDvdPlusRWriteParams(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
bool SetBdWriteParams(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);

// OpenSession (disc at once). DVD-R and BD reserve every track of the
// session; the DL tables first fix the layer break of a first session that
// finalizes the disc. The first track's start becomes the next writable
// address.
bool OpenDvdMinusRSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
bool OpenDvdMinusRDlSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
bool OpenDvdPlusRSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
bool OpenDvdPlusRDlSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
bool OpenBdSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);

// OpenTrack (incremental): the page for the track (DVD), RESERVE TRACK and
// the track's next writable address in address.
bool OpenDvdTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options, bool lastSession,
                  int32_t* value, int32_t* address);
bool OpenBdTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options, bool lastSession,
                 int32_t* value, int32_t* address);

// CloseTrack. DVD-R family and BD-RE: cache flushed, CLOSE TRACK sent
// without waiting (a refusal is reported, not fatal), then the waits decide.
// DVD+R family and BD-R: cache flushed, CLOSE TRACK waited for 4 minutes.
bool CloseDvdMinusRTrack(MediumContext* medium, vlmx::IInterface* track, int32_t ignored1, int32_t ignored2,
                         int32_t value1, int32_t value2);
bool CloseDvdPlusRTrack(MediumContext* medium, vlmx::IInterface* track, int32_t ignored1, int32_t ignored2,
                        int32_t value1, int32_t value2);

// FinishWrite. DVD-R family: the cache flushed (30 minutes). DVD+R: the
// cache flushed, the session's first track and then the session closed
// (finalized when the session finalizes the disc). BD: as CloseSession.
bool FinishDvdMinusRWrite(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                          void* argument);
bool FinishDvdPlusRWrite(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                         void* argument);

// CloseSession: close function 2 (DVD-R), 5 or 2 (DVD+R), 6 or 2 (BD).
bool CloseDvdMinusRSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                           void* argument);
bool CloseDvdPlusRSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                          void* argument);
bool CloseBdSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress, void* argument);

}  // namespace drive_commands
