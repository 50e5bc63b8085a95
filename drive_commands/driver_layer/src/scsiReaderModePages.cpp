// The mode-page operations of the SCSI-2 reader driver: MODE SENSE(6) and
// MODE SELECT(6), and the two operations it answers without a command.

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/scsiReaderOperations.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {

bool FindModePage6(const uint8_t* modeData, size_t size, uint8_t pageCode, size_t& offset, size_t& length) {
    if (!modeData || size < 4)
        return false;
    const size_t end = std::min<size_t>(size, modeData[0] + 1u);
    for (size_t position = 4u + modeData[3]; position + 2 <= end;) {
        const uint8_t* page = modeData + position;
        size_t pageSize = 2u + page[1];
        if (page[0] & 0x40)
            pageSize = position + 4 <= end ? 4u + ReadBigEndian16(page + 2) : end - position;
        pageSize = std::min(pageSize, end - position);
        if ((page[0] & 0x3F) == pageCode) {
            offset = position;
            length = pageSize;
            return true;
        }
        position += pageSize;
    }
    return false;
}

bool ScsiGetMechanismStatus(DriveContext*, uint8_t* destination, int32_t length) {
    if (destination && length > 0)
        std::memset(destination, 0, static_cast<size_t>(length));
    return true;
}

bool ScsiGetBufferCapacity(DriveContext*, int32_t* bufferLength, int32_t* freeLength) {
    if (bufferLength)
        *bufferLength = 0;
    if (freeLength)
        *freeLength = 0;
    return true;
}

}  // namespace drive_commands
