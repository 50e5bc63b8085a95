#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

// The sequential-reading part shared by every engine read stream. A stream
// that answers IReadStream answers this id with the same object.
class IReadStreamBase : public IInterface {
public:
    static constexpr int32_t kId = 163;

    // Delivers up to n bytes, reading on until n are delivered or the stream
    // ends or fails; answers the count.
    virtual uint32_t ReadSome(void* buffer, uint32_t n) = 0;  // op1
    // One read of up to n bytes; answers the count.
    virtual uint32_t Read(void* buffer, uint32_t n) = 0;  // op2
    virtual bool IsEndOfStream() = 0;  // op3
    virtual bool HasError() = 0;  // op4
    virtual int64_t GetPosition() = 0;  // op5

protected:
    ~IReadStreamBase() = default;
};

}  // namespace vlmx
