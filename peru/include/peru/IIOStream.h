#pragma once
// A stream that is both a source and a sink. The output operations are
// declared once more; an implementing class gives one body for both.

#include <cstdint>

#include "peru/IInStream.h"
#include "peru/IOutStream.h"

namespace peru {

class IIOStream : public virtual IInStream, public virtual IOutStream {
public:
    void write(const void* source, int32_t count) override = 0;
    int32_t writeSome(const void* source, int32_t count) override = 0;
    void flush() override = 0;
};

} // namespace peru
