#pragma once
// The simulated drives of a drives.json, reached through libsimdrive.so,
// which is loaded by name ("simdrive.dll") only when the configuration names
// a simulator; nothing of the simulator is linked.

#include <memory>
#include <string>
#include <vector>

#include "crv_spti/DriveDescription.h"
#include "crv_spti/ISgTransport.h"

namespace crvspti {

// Opens every drive of the file. Problems (no library, an unreadable file, a
// drive that does not open) are appended to problems, one line each.
std::vector<DriveEntry> openSimulatedDrives(const std::string& configPath, std::string& problems);

}  // namespace crvspti
