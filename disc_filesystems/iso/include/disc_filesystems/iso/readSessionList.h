#pragma once
#include <vector>

#include "disc_filesystems/iso/DiscSessionEntry.h"

namespace vlmx {
class IPreviousSessionSource;
}

// The sessions already on a medium: those of its disc-information record
// when it has a readable one, else one entry from the source's locations.
std::vector<DiscSessionEntry> readSessionList(vlmx::IPreviousSessionSource* source);
