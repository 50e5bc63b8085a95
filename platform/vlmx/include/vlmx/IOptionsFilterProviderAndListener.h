#pragma once
#include <cstdint>

#include "vlmx/IOptionsFilterProvider.h"

namespace vlmx {

// A provider whose filter is set from outside and which also listens to
// other providers (it answers 155 as well): any change it hears of, or a new
// filter set on it, reaches each of its own listeners once.
class IOptionsFilterProviderAndListener : public IOptionsFilterProvider {
public:
    static constexpr int32_t kId = 156;

    // Tells every registered listener that the filter changed.
    virtual void NotifyListeners() = 0;  // op5
    // Replaces the filter (one reference taken; null for none) and notifies.
    virtual void SetFilter(IOptionsFilter* filter) = 0;  // op6

protected:
    virtual ~IOptionsFilterProviderAndListener() = default;
};

}  // namespace vlmx
