#pragma once
#include <vector>

#include "disc_filesystems/iso/DiscSessionEntry.h"

namespace vlmx {
class IReadStream;
}

// Reads the session entries of a disc-information record from stream's
// start; false for a record of another kind or version, or a damaged one
// (entries are then left as they were).
bool readRecord(vlmx::IReadStream* stream, std::vector<DiscSessionEntry>& entries);
