#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IReadStream;
class IReadStreamLocator;
class IString;

// Opens read streams over sources; the manager serves it, and data projects
// may be given their own (for example one that converts audio on the fly).
class IReadStreamCreator : public IInterface {
public:
    static constexpr int32_t kId = 47;

    // A stream over the source of that name, or null.
    virtual IReadStream* CreateReadStream(IString* sourceName, uint32_t flags) = 0;  // op1
    // A stream over the located source, or null.
    virtual IReadStream* CreateReadStreamExt(IReadStreamLocator* source, uint32_t flags) = 0;  // op2

protected:
    virtual ~IReadStreamCreator() = default;
};

}  // namespace vlmx
