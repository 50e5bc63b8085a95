#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

// A read stream of whole blocks of one size (an image area, a run of sectors).
// Block counts and positions are 64-bit like every image block number.
class IBlockReadStream : public IInterface {
public:
    static constexpr int32_t kId = 26;

    // Engine-defined; the system's block streams answer 0.
    virtual int32_t reserved1() = 0;  // op1
    virtual uint32_t getBlockSize() = 0;  // op2
    virtual int64_t getBlockCount() = 0;  // op3
    // Length in bytes: block count times block size.
    virtual int64_t getLength() = 0;  // op4
    virtual bool rewind() = 0;  // op5
    // Reads up to `count` blocks into `destination`; answers the bytes read.
    virtual int64_t readBlocks(void* destination, int64_t count) = 0;  // op6
    // False, without moving, when the position would pass the end.
    virtual bool skipBlocks(int64_t count) = 0;  // op7
    virtual bool isAtEnd() = 0;  // op8
    // Engine-defined; the system's block streams answer true.
    virtual bool reserved9() = 0;  // op9
    virtual int64_t getBlockPosition() = 0;  // op10
    virtual int64_t getBytePosition() = 0;  // op11
    // Engine-defined; the system's block streams answer -1.
    virtual int64_t reserved12() = 0;  // op12

protected:
    virtual ~IBlockReadStream() = default;
};

}  // namespace vlmx
