#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IWriteSession;

// One track of a write job as the drive layer reads it when it opens,
// writes and closes the track. The drive layer sets its start when it finds
// the next writable address. No caller names this interface by number; the
// id is the engine's own.
class IWriteTrack : public IInterface {
public:
    static constexpr int32_t kId = 30009;

    // 1-99.
    virtual int32_t getNumber() = 0;  // op1
    // 1 data Mode 1, 2 Mode 2 (CD-ROM XA), 3 audio, 4 custom (its data block
    // type from ICustomTrackFormat).
    virtual int32_t getKind() = 0;  // op2
    // The Mode 2 sector form: 9, 11, 13 or 14; 0 otherwise.
    virtual int32_t getSubKind() = 0;  // op3
    // The Q sub-channel CONTROL nibble.
    virtual int32_t getControl() = 0;  // op4
    // The data mode: 1 or 2 for data, 0 for audio.
    virtual int32_t getDataMode() = 0;  // op5
    // The track mode nibble of mode page 05h.
    virtual int32_t getTrackMode() = 0;  // op6
    // Bytes of each block the caller writes.
    virtual int32_t getBlockLength() = 0;  // op7
    // The address of its first block after the pregap.
    virtual int32_t getStart() = 0;  // op8
    virtual void setStart(int32_t address) = 0;  // op9
    // Pregap blocks before its start.
    virtual int32_t getPregap() = 0;  // op10
    // Blocks after its start.
    virtual int64_t getLength() = 0;  // op11
    // The 16-bit sector form of its disc layout entry.
    virtual int32_t getExtra() = 0;  // op12
    // The vendor byte of the recorder's write configuration.
    virtual int32_t getVendorByte() = 0;  // op13
    // The address after its last block.
    virtual int32_t getEndAddress() = 0;  // op14
    // The session it belongs to with one reference, or null.
    virtual IWriteSession* getSession() = 0;  // op15
    // How the track's close is asked for: 1 and 2 leave the session open,
    // 3 closes it.
    virtual int32_t getCloseMode() = 0;  // op16
    // The current-write value of the DVD incremental writer.
    virtual int32_t getCurrentWrite() = 0;  // op17
    // The engine's track type: 8 Mode 1, 10 Mode 2 Form 1, 13 Mode 2, -3
    // audio (others give the recorder's track mode from the data mode).
    virtual int32_t getType() = 0;  // op18

protected:
    virtual ~IWriteTrack() = default;
};

}  // namespace vlmx
