/*
 * Accepts a sector only when byte 0 is descriptor type 1 or 16. It sets *bridge when byte 8 starts
 * "CD-RTOS CD-BRIDGE" and copies the label from byte 40.
 */
#include "volumeLabel.h"

#include <algorithm>
#include <cstring>

namespace drive_commands {

bool takeVolumeLabel(const uint8_t* sector, uint8_t* bridge, char* text, int32_t textSize) {
    if (sector[0] != 1 && sector[0] != 16)
        return false;
    if (std::memcmp(sector + 8, "CD-RTOS CD-BRIDGE", 17) == 0 && bridge)
        *bridge = 1;
    if (text && textSize > 0) {
        // At most 31 bytes are copied and a terminator is always added, so a textSize of 5 copies
        // 4 bytes.
        const size_t copied = static_cast<size_t>(std::min(textSize - 1, 31));
        std::memcpy(text, sector + 40, copied);
        text[copied] = '\0';
    }
    return true;
}

}  // namespace drive_commands
