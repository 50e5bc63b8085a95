#pragma once
// Mode page 05h for incremental writing on write-once DVD media, with the
// fallbacks for drives that refuse parts of it.

#include "drive_commands/driver_layer/mmcFeatures.h"

namespace drive_commands {

struct MediumContext;

// What the page takes of the engine's write options.
struct DvdPageSettings {
    bool testWrite = false;
    bool burnProofOff = false;
};

// Ways of the page.
enum class DvdPageUse {
    // SetWriteParams of the DVD-R family: page cleared first, FP, packets of 16.
    MinusRParameters,
    // OpenTrack: FP, packets of 16, link size 16.
    OpenTrack,
};

// Writes the page (write type 0, track mode 5, data block type 8, audio
// pause 150, test write from the settings, BUFE on when the drive has
// burn-proof unless turned off). A refused page is sent again without audio
// pause, then without link size, then without FP and packet size; the
// fourth refusal fails. The page is read back after it was taken.
bool PutDvdIncrementalPage(MediumContext* medium, const DvdPageSettings& settings, DvdPageUse use);

}  // namespace drive_commands
