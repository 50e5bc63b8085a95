#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

// A forward-only stream whose length is known only at its end (for example
// an archive produced while the engine reads it). It answers -1 as its length
// until it has ended.
class IWeakReadStream : public IInterface {
public:
    static constexpr int32_t kId = 161;

    virtual uint32_t Read(void* buffer, uint32_t n) = 0;  // op1
    // A second read entry; the system's weak streams make it the same as Read.
    virtual uint32_t ReadAgain(void* buffer, uint32_t n) = 0;  // op2
    virtual bool IsEnd() = 0;  // op3
    virtual bool HasFailed() = 0;  // op4
    virtual int64_t GetPosition() = 0;  // op5
    // Engine-defined queries; the system's weak streams answer false.
    virtual bool reserved6() = 0;  // op6
    virtual bool reserved7() = 0;  // op7
    virtual int64_t GetLength() = 0;  // op8
    virtual bool reserved9() = 0;  // op9
    virtual bool reserved10(int64_t value) = 0;  // op10

protected:
    virtual ~IWeakReadStream() = default;
};

}  // namespace vlmx
