// The UDF name space mirrored from the ISO tree in the same image.
#include "disc_filesystems/iso/CISOVolume.h"

// The UDF name space and the disc-information record of an appended
// session are laid out by their own builders; this volume alone cannot
// produce a UDF name space, so asking for one fails the layout.
bool CISOVolume::buildUdfSide() {
    report(kPlacementFailed);
    return false;
}

bool CISOVolume::finishUdfSide() { return false; }

