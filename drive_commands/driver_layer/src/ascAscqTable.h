#pragma once
// The table behind AscAscqText.

#include <array>
#include <cstdint>

namespace drive_commands {

struct AscAscqEntry {
    uint16_t key;  // ASC x 256 + ASCQ
    const char* text;
};

extern const std::array<AscAscqEntry, 506> kAscAscqTexts;

}  // namespace drive_commands
