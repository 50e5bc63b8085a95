#pragma once
// Mode page 05h for writing on write-once DVD media, with the fallbacks for
// drives that refuse parts of it.

#include "drive_commands/driver_layer/mmcFeatures.h"

namespace drive_commands {

struct MediumContext;

// What the page takes of the engine's write options and session.
struct DvdPageSettings {
    bool testWrite = false;
    bool burnProofOff = false;
    // The multi-session field (0: no session follows, 3: one may); -1 keeps
    // the drive's.
    int32_t multiSession = -1;
};

// Ways of the page.
enum class DvdPageUse {
    // SetWriteParams of the DVD-R family: page cleared first, FP, packets of
    // 16, fallbacks.
    MinusRParameters,
    // OpenTrack: FP, packets of 16, link size 16, fallbacks.
    OpenTrack,
    // SetWriteParams of the DVD+R family: page cleared first, no FP, no
    // packets; a refusal is ignored and the page not read back.
    PlusRParameters,
    // OpenSession of DVD-R: disc at once, no FP, no link size, no packets;
    // a refusal fails.
    MinusRSession,
    // OpenSession of DVD+R: as DVD-R, link size and packet size kept.
    PlusRSession,
};

// Writes the page (track mode 5, test write from the settings, BUFE on when
// the drive has burn-proof unless turned off) shaped for the use. With
// fallbacks, a refused page is sent again without audio pause, then without
// link size, then without FP and packet size; the fourth refusal fails. The
// page is read back after it was taken.
bool PutDvdWritePage(MediumContext* medium, const DvdPageSettings& settings, DvdPageUse use);

}  // namespace drive_commands
