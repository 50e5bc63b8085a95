#pragma once
// Lookahead on an input stream: peeked bytes stay unconsumed until a
// consuming operation, which first returns to where the lookahead began.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IAbortQuery;
class IMemoryBlock;

class IPeekableInStream : public virtual IBase {
public:
    // Up to count bytes following those already peeked; returns how many.
    virtual int32_t peek(void* destination, int32_t count) = 0;
    // The position just after the bytes peeked so far.
    virtual int64_t getPeekPosition() = 0;
    // The offset from the lookahead position of the first occurrence of the
    // pattern within the next lookahead bytes, or -1; consumes nothing.
    virtual int64_t find(IMemoryBlock* pattern, int32_t lookahead, IAbortQuery* abort) = 0;
    // Ends the lookahead: peeked bytes count as not consumed.
    virtual void resetPeek() = 0;
    // Ends the lookahead and drops the bytes read ahead from the source.
    virtual void discardBuffer() = 0;
};

} // namespace peru
