#pragma once
// The chunk library's own minimal byte stream, independent of the framework's
// streams. Reference counted; offsets and sizes are 64-bit, transfer counts
// 32-bit. Failures throw CChunkFileError.

#include <cstdint>

#include "peru/chf/IInterface.h"

namespace chf {

class IStream : public virtual IInterface {
public:
    virtual void addRef() = 0;
    // Destroys the object when the count reaches 0.
    virtual void release() = 0;
    virtual int64_t getPosition() = 0;
    virtual int64_t getSize() = 0;
    virtual void seek(int64_t position) = 0;
    virtual void write(const void* data, int32_t count) = 0;
    // Reads exactly count bytes or fails.
    virtual void read(void* data, int32_t count) = 0;
    // Inserts count bytes of unspecified content at the position; everything
    // behind moves count bytes further. The position is unspecified afterwards.
    virtual void insertSpace(int64_t count) = 0;
    // Removes count bytes at the position; everything behind moves back. The
    // position is unspecified afterwards.
    virtual void removeSpace(int64_t count) = 0;
};

} // namespace chf
