#pragma once
#include <vector>

#include "disc_filesystems/iso/DiscSessionEntry.h"

namespace vlmx {
class IManager;
class IReadStream;
}

// The identifier of the disc-information chunk file.
inline constexpr char kDiscInfoRecordId[] = "CRV--DIF";

// A new disc-information record listing entries, oldest first, as an engine
// read stream made by manager, or by the builder's manager for null (one
// reference); null on failure.
vlmx::IReadStream* writeRecord(const std::vector<DiscSessionEntry>& entries, vlmx::IManager* manager = nullptr);
