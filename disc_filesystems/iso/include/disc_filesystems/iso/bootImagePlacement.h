#pragma once
// Places a volume's El Torito boot image in its extent space: with a
// boot-info table filled in when the image carries a valid one (or when the
// volume writes it without checking), else unchanged.

#include <cstdint>

class CExtentSpaceMap;
namespace vlmx {
class IManager;
class IMessageSink;
class IReadStream;
}

// The volume option that writes the boot-info table without checking.
constexpr int32_t kBootInfoTableUnchecked = 0x8000;
// The event that tells whether the table was written.
constexpr int32_t kBootInfoTableEvent = 79;

// startBlock: the preferred block on entry (the volume passes its first UDF
// data block, 257 or the packet boundary behind the anchor), the image's
// block on success. The primary volume descriptor is taken to lie at
// sessionStart + 16.
bool placeBootImage(CExtentSpaceMap& space, vlmx::IManager* manager, vlmx::IMessageSink* context,
                    vlmx::IReadStream* bootImage, int32_t volumeOptions, int32_t sessionStart, int32_t& startBlock);
