#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

// Gives the source a node's file data comes from, so that another tree can
// add a copy of the node.
class IFilesystemObjectCreator : public IInterface {
public:
    static constexpr int32_t kId = 103;

    // The source object (it answers the locator id 31), with a reference.
    virtual IInterface* getSource() = 0;  // op1

protected:
    virtual ~IFilesystemObjectCreator() = default;
};

}  // namespace vlmx
