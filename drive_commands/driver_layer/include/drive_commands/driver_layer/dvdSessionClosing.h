#pragma once
// Closing the session of a write-once or sequential DVD or BD disc, and
// ending the format of a DVD-RW.

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

// Closing function of CLOSE TRACK/SESSION for a session.
enum class SessionClose {
    // DVD-R family: close session (2), 20 minutes.
    DvdMinusR,
    // DVD+R family: cache flushed first, then finalize (5) or close (2).
    DvdPlusR,
    // BD: cache flushed first, then finalize (6) or close (2).
    Bd,
};

// The drive's write cache flushed with SYNCHRONIZE CACHE, waited for; a
// failure sends the SCSI error text.
bool FlushMediumCache(MediumContext* medium);

// The CLOSE TRACK/SESSION function used for the medium; finalize only
// counts on the DVD+R and BD families.
int32_t SessionCloseFunction(SessionClose kind, bool finalize);

// Closes the last session (number 0) and waits with progress: 20 minutes on
// DVD-R, 30 on DVD+R and BD after a cache flush of up to 1800 s.
bool CloseDiscSession(MediumContext* medium, SessionClose kind, bool finalize, ProgressFunction progress,
                      void* argument);

// DVD-RW: closes the session (20 minutes) unless the last session is
// complete already.
bool FinishDvdMinusRwFormat(MediumContext* medium, ProgressFunction progress, void* argument);

}  // namespace drive_commands
