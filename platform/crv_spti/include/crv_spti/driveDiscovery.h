#pragma once
// Finds the optical drives of the machine through the framework's system
// root: /sys/class/block/sr*/device/{vendor,model,rev} and the block queue's
// max_hw_sectors_kb; with extended search also the SCSI generic devices of
// CD/DVD type (/sys/class/scsi_generic/sg*) that no srN serves.

#include <string>
#include <vector>

#include "crv_spti/DriveDescription.h"

namespace crvspti {

// Sorted: block devices by number, then generic devices by number.
std::vector<DriveDescription> discoverDrives(bool extendedSearch);

// The drives a process uses: the configuration OLVERA_DRIVES when set (a
// comma-separated list of "sim:<drives.json>" and device paths), else the
// drives discovered; each opened. What could not be opened is left out and
// described in problems, one line each.
std::vector<DriveEntry> openConfiguredDrives(bool extendedSearch, std::string& problems);

}  // namespace crvspti
