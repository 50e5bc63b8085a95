#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// Makes the disc-image creator of a project. The global factory holds the
// factories of each kind (data, audio CD, video CD) and asks them in the
// order they were added.
class IDiscImageCreatorFactory : public IInterface {
public:
    static constexpr int32_t kId = 100;

    // The creator (77) for the project, with one reference; null when no
    // factory makes one. flags 0: a creator for writing the project.
    virtual IInterface* CreateCreator(IInterface* project, int32_t flags) = 0;  // op1
    // Adds a factory (one reference taken); only the global factory takes
    // any.
    virtual bool AddFactory(IDiscImageCreatorFactory* factory) = 0;  // op2

protected:
    virtual ~IDiscImageCreatorFactory() = default;
};

}  // namespace vlmx
