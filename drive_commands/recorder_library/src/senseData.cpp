/*
 * Decodes SCSI sense data in fixed (0x70/0x71) or descriptor (0x72/0x73) format into key, ASC,
 * ASCQ and declared length. Other response codes leave the result at its defaults.
 */
#include "drive_commands/recorder_library/senseData.h"

namespace drive_commands {

DecodedSense DecodeSense(const uint8_t* sense) {
    DecodedSense decoded;
    const uint8_t responseCode = sense[0] & 0x7F;
    if (responseCode == 0x70 || responseCode == 0x71) {
        decoded.known = true;
        decoded.key = sense[2] & 0x0F;
        decoded.asc = sense[12];
        decoded.ascq = sense[13];
        decoded.declaredLength = sense[7] + 8;
        // Progress is read from the sense-key specific bytes only when bit 7 of byte 15 marks them
        // valid; the fixed format needs at least 18 readable bytes.
        if (sense[15] & 0x80)
            decoded.progress = (sense[16] << 8) | sense[17];
    } else if (responseCode == 0x72 || responseCode == 0x73) {
        decoded.known = true;
        decoded.key = sense[1] & 0x0F;
        decoded.asc = sense[2];
        decoded.ascq = sense[3];
        decoded.declaredLength = sense[7] + 8;
    }
    return decoded;
}

}  // namespace drive_commands
