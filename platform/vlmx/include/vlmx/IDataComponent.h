#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IDataComponentListener;
class IString;

// The "Data" component (59) of a data project: the label and the listeners
// told about every change of the tree.
class IDataComponent : public IInterface {
public:
    static constexpr int32_t kId = 59;

    virtual IString* getComponentName() = 0;  // op1
    virtual IString* getLabel() = 0;  // op2
    virtual bool setLabel(IString* label) = 0;  // op3
    // Keeps the listener (one reference); false for null or one already kept.
    virtual bool addListener(IDataComponentListener* listener) = 0;  // op4
    virtual bool removeListener(IDataComponentListener* listener) = 0;  // op5

protected:
    virtual ~IDataComponent() = default;
};

}  // namespace vlmx
