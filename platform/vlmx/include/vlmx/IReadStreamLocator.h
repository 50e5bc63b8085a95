#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// Where a read stream comes from: a source named by an engine URL.
class IReadStreamLocator : public IInterface {
public:
    static constexpr int32_t kId = 31;

    // Engine-defined; adapters pass them to the locator they wrap.
    virtual bool reserved1() = 0;  // op1
    virtual bool reserved2() = 0;  // op2
    // The source's name (its URL), with one reference for the caller.
    virtual IString* getName() = 0;  // op3

protected:
    virtual ~IReadStreamLocator() = default;
};

}  // namespace vlmx
