#pragma once
// The MMC wrappers the time-out set-up needs: GET CONFIGURATION with the
// drive context's feature cache, and MODE SENSE(10) with the search for a
// page in the mode data. Replies are copies the caller owns.

#include <cstdint>
#include <memory>
#include <vector>

namespace drive_commands {

struct DriveContext;

using Reply = std::vector<uint8_t>;

// Two passes: the 8-byte header, then the announced total (or the minimum
// when takeMinimum is set). A total below the minimum answers false.
bool MMCGetConfiguration(DriveContext* context, uint8_t requestType, uint16_t startingFeature, Reply& reply,
                         int32_t minimum, bool takeMinimum, int32_t timeoutSeconds);
// Fills the feature cache from one GET CONFIGURATION of all features.
bool ReadAllFeatures(DriveContext* context);
// A one-feature reply of at least minimum bytes, from the cache.
bool GetFeature(DriveContext* context, uint16_t code, Reply& reply, int32_t minimum);
// True when the profile list (feature 0) holds the profile; only the
// descriptors that arrived are looked at.
bool HasProfile(DriveContext* context, uint16_t profile);
// The mode data of a page (length -1: all of it; subpage -1: none).
bool MMCModeSense10(DriveContext* context, uint8_t pageByte, int32_t pageLength, int32_t subpage, Reply& modeData);
// The page of the code in mode data: its offset and length (cut to the data).
bool FindModePage(DriveContext* context, const Reply& modeData, uint8_t pageCode, size_t& offset, size_t& length);

}  // namespace drive_commands
