#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProject;

// A disc-image creator (77): turns one project into the image of a disc.
// The factory (100) makes it; its other sides are the listener of the
// project volume (78), the data-disc options (105) and the capacity (170).
class IDiscImageCreator : public IInterface {
public:
    static constexpr int32_t kId = 77;

    // The project the creator was made for, with a reference.
    virtual IProject* getProject() = 0;  // op1
    // The medium a copy or import reads from (one reference kept; null
    // forgets it).
    virtual bool setSourceMedium(IInterface* medium) = 0;  // op2

protected:
    virtual ~IDiscImageCreator() = default;
};

}  // namespace vlmx
