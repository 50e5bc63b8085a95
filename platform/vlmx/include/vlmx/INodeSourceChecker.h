#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class INodeSourceCheckerCallback;
class IProjectDirectory;

// Looks up the sources of a data project's nodes on disk (118).
class INodeSourceChecker : public IInterface {
public:
    static constexpr int32_t kId = 118;

    // Flag bit 4: the whole tree below the directory, else its children only.
    static constexpr uint32_t kWholeTree = 4;

    // Checks the nodes below the directory breadth first; 0 done, 1 cancelled
    // (the callback's shouldCancel), -1 for a null argument.
    virtual int32_t checkNodes(IProjectDirectory* directory, INodeSourceCheckerCallback* callback,
                               uint32_t flags) = 0;  // op1

protected:
    virtual ~INodeSourceChecker() = default;
};

}  // namespace vlmx
