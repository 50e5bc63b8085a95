#pragma once
// The write speeds a drive offers for the inserted medium, as an engine
// enumeration of vlmx::IWriteSpeedDescriptor: from the recorder's speed
// row, from GET PERFORMANCE (write speed descriptors) or from the write
// speed descriptors of the capabilities page. The replies are parsed only
// inside what arrived.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drive_commands/driver_layer/mmcFeatures.h"

namespace vlmx {
class IEnum;
}

namespace drive_commands {

struct MediumContext;

// Rates of a GET PERFORMANCE type 3 reply (8-byte header, 16-byte
// descriptors, the write speed at bytes 12-15), snapped to the disc type's
// steps; the first rate that snaps to 0 ends the list. At most count
// descriptors, and only whole ones of the reply.
std::vector<int32_t> WriteSpeedsFromPerformance(int32_t discType, const uint8_t* reply, size_t size, int32_t count);
// The speeds (kB/s) of the 4-byte write speed descriptors of mode page 2Ah
// from byte 32: as many as bytes 30-31 say, the page length allows and the
// reply holds.
std::vector<uint16_t> CapabilitiesPageWriteSpeeds(const uint8_t* page, size_t size);
// Rates of the 4-byte write speed descriptors of mode page 2Ah (from byte
// 32; as many as bytes 30-31 say, the page length allows and the reply
// holds), snapped; a rate that snaps to 0 is left out.
std::vector<int32_t> WriteSpeedsFromCapabilitiesPage(int32_t discType, const uint8_t* page, size_t size);
// An enumeration of one descriptor per rate, leaving out 0 and repeated
// rates; ascending when sorted is set. Null when memory runs out.
vlmx::IEnum* MakeWriteSpeedEnum(int32_t discType, std::vector<int32_t> rates, bool sorted);

// The three members of the medium operation: null when nothing is known.
vlmx::IEnum* EnumWriteSpeedsFromSpeedRow(MediumContext* medium);
vlmx::IEnum* EnumWriteSpeedsFromPerformance(MediumContext* medium);
vlmx::IEnum* EnumWriteSpeedsFromCapabilitiesPage(MediumContext* medium);

// GET PERFORMANCE of up to count write speed descriptors, from address 0 and
// again from the next writable address of the last track when that fails.
// count comes back as the descriptors in data.
bool ReadWriteSpeedDescriptors(MediumContext* medium, int32_t& count, Reply& data);

}  // namespace drive_commands
