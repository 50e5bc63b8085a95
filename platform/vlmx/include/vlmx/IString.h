#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

// An engine string: one text held both as 8-bit and as UTF-16 text.
class IString : public IInterface {
public:
    static constexpr int32_t kId = 10;

    // Number of UTF-16 code units, without the terminator.
    virtual int32_t getLength() = 0;  // op1
    virtual const char* getText() = 0;  // op2
    virtual const char16_t* getWideText() = 0;  // op3

protected:
    virtual ~IString() = default;
};

}  // namespace vlmx
