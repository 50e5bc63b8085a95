#pragma once
// The process-wide list of drives behind the ASPI emulation: one host
// adapter per drive, filled on first use from the configuration or given by
// a caller (the tests give simulated drives in process).

#include <string>
#include <vector>

#include "crv_spti/DriveDescription.h"

namespace crvspti {

// Replaces the drives; the configuration is not read until resetDrives().
void installDrives(std::vector<DriveEntry> drives);
// Forgets the drives; the next use finds them from the configuration again.
void resetDrives();
// The problems of the last search (empty when there were none).
std::string lastProblems();

}  // namespace crvspti
