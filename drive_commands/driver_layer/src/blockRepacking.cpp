/*
 * For a write mode from 0 to 3 and a data form, gives the two byte counts, skip and tail, that
 * RepackedLength subtracts from a block length; anything unknown gives zeros.
 */
#include "drive_commands/driver_layer/blockRepacking.h"

namespace drive_commands {

BlockLayout RepackLayout(int32_t writeModeCode, uint8_t dataForm) {
    if (writeModeCode < 0 || writeModeCode > 3)
        return {0, 0};
    // Write modes 1 and 3 hand blocks with 96 bytes of sub-channel more.
    const bool withSubchannel = writeModeCode == 1 || writeModeCode == 3;
    switch (dataForm) {
    case 0x00:
    case 0x11:
    case 0x13:
    case 0x21:
    case 0x23:
    case 0x31:
    case 0x33: return {0, withSubchannel ? 96 : 0};
    case 0x01:
    case 0x14:
    case 0x24:
    case 0x34: return {2352, withSubchannel ? 96 : 0};
    case 0x10:
    case 0x12: return {16, withSubchannel ? 384 : 288};
    case 0x20:
    case 0x22:
    case 0x30:
    case 0x32: return {16, withSubchannel ? 96 : 0};
    default: return {0, 0};
    }
}

int32_t RepackedLength(int32_t blockLength, BlockLayout layout) {
    // A 2448-byte block with a skip of 16 and a tail of 96 keeps 2336 bytes; a block shorter than
    // the two together keeps 0.
    const int32_t length = blockLength - layout.skip - layout.tail;
    return length > 0 ? length : 0;
}

}  // namespace drive_commands
