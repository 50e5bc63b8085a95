#include "SenseData.h"

#include "Bytes.h"

namespace simdrive {

std::vector<uint8_t> fixedSenseData(SenseCode code, std::optional<uint16_t> progress,
                                    std::optional<uint32_t> information, std::optional<uint16_t> fieldPointer) {
    std::vector<uint8_t> sense(kFixedSenseLength, 0);
    sense[0] = 0x70;
    sense[2] = code.key;
    if (information) {
        sense[0] |= 0x80;  // VALID: bytes 3-6 hold the information field
        put32(sense, 3, *information);
    }
    sense[7] = kFixedSenseLength - 8;
    sense[12] = code.asc;
    sense[13] = code.ascq;
    if (progress) {
        sense[15] = 0x80;  // SKSV: bytes 16-17 hold the progress indication
        put16(sense, 16, *progress);
    } else if (fieldPointer) {
        sense[15] = 0x80 | 0x40;  // SKSV, C/D: the refused field is in the CDB
        put16(sense, 16, *fieldPointer);
    }
    return sense;
}

}  // namespace simdrive
