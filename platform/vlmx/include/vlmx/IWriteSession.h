#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IWriteDisc;
class IWriteTrack;

// One session of a write job as the drive layer reads it when it opens,
// writes and closes the session. No caller names this interface by number;
// the id is the engine's own.
class IWriteSession : public IInterface {
public:
    static constexpr int32_t kId = 30008;

    // 1 for the disc's first session.
    virtual int32_t getNumber() = 0;  // op1
    virtual int32_t getTrackCount() = 0;  // op2
    // Track i (0-based) with one reference, or null.
    virtual IWriteTrack* getTrack(int32_t index) = 0;  // op3
    // Blocks of all its tracks, pregaps included.
    virtual int64_t getSize() = 0;  // op4
    // The disc it belongs to with one reference, or null.
    virtual IWriteDisc* getDisc() = 0;  // op5
    // The cue-sheet kind: 0 CD-DA or CD-ROM, 1 with a 2-second first pregap,
    // 2 CD-ROM XA.
    virtual int32_t getKind() = 0;  // op6
    // The address of its first block (its first pregap).
    virtual int32_t getStartAddress() = 0;  // op7
    // The session format of mode page 05h: 00h, 10h (CD-I) or 20h (XA).
    virtual int32_t getSessionFormat() = 0;  // op8
    // The multi-session field of mode page 05h: 0 when no session follows,
    // 3 when one may.
    virtual int32_t getMultiSession() = 0;  // op9
    // The block length its data is written with for a write mode code.
    virtual int32_t getBlockLength(int32_t writeModeCode) = 0;  // op10
    // The flag handed to the recorder's disc-at-once preparation.
    virtual int32_t getDaoFlag() = 0;  // op11
    // True while the session is open for writing.
    virtual bool isOpen() = 0;  // op12
    // How it closes: 1 and 2 leave the disc open, 3 closes it.
    virtual int32_t getCloseMode() = 0;  // op13
    // Blocks written after its tracks (padding before a layer boundary).
    virtual int32_t getAdditionalBlocks() = 0;  // op14

protected:
    virtual ~IWriteSession() = default;
};

}  // namespace vlmx
