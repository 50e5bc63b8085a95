#pragma once
// An input stream made of parts: windows of other input streams read one
// after another in the order they were added.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IInStream.h"
#include "peru/P.h"

namespace peru {

class IMultipartInStream : public virtual IBase {
public:
    // length bytes of the stream from byte offset on.
    virtual void addPart(const P<IInStream>& stream, int64_t offset, int64_t length) = 0;
    // The whole stream as its size is now.
    virtual void addPart(const P<IInStream>& stream) = 0;
};

} // namespace peru
