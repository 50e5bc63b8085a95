#pragma once
#include <cstdint>

namespace drive_commands {

// Reads the label and the CD-Bridge mark from one sector that may hold a
// volume descriptor. Answers false, touching nothing, when the sector is
// neither a primary descriptor nor the set's terminator.
bool takeVolumeLabel(const uint8_t* sector, uint8_t* bridge, char* text, int32_t textSize);

}  // namespace drive_commands
