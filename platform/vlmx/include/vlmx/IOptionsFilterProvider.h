#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IOptionsFilter;
class IOptionsFilterProviderListener;

// Hands out the current options filter and tells its listeners when it
// changes. Listeners are held with a reference until they are removed or the
// provider's owner detaches them.
class IOptionsFilterProvider : public IInterface {
public:
    static constexpr int32_t kId = 154;

    // The current filter with one reference, or null when there is none.
    virtual IOptionsFilter* GetFilter() = 0;  // op1
    // The listener's OnAttached follows; false for null or a listener
    // already registered.
    virtual bool AddListener(IOptionsFilterProviderListener* listener) = 0;  // op2
    virtual int32_t reserved3() = 0;  // op3
    // The listener's OnDetached follows; false when it was not registered.
    virtual bool RemoveListener(IOptionsFilterProviderListener* listener) = 0;  // op4

protected:
    ~IOptionsFilterProvider() = default;
};

}  // namespace vlmx
