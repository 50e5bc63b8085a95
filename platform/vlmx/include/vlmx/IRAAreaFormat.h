#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// One way a rewritable medium can be formatted, as the drive layer lists
// them: kind, whether it restarts a suspended format, the blocks and their
// size, and the two areas the format leaves.
class IRAAreaFormat : public IInterface {
public:
    static constexpr int32_t kId = 136;

    virtual uint8_t getKind() = 0;                // op1
    virtual uint8_t getRestart() = 0;             // op2
    virtual int64_t getTotalBlocks() = 0;         // op3
    virtual int64_t getBlockSize() = 0;           // op4
    virtual int64_t getBlockingFactor() = 0;      // op5
    virtual int64_t getFirstAreaStart() = 0;      // op6
    virtual int64_t getFirstAreaEnd() = 0;        // op7
    virtual int64_t getFirstAreaSize() = 0;       // op8
    virtual int64_t getSecondAreaStart() = 0;     // op9
    virtual int64_t getSecondAreaEnd() = 0;       // op10
    virtual int64_t getSecondAreaSize() = 0;      // op11

protected:
    virtual ~IRAAreaFormat() = default;
};

}  // namespace vlmx
