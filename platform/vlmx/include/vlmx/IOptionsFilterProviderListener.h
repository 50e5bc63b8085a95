#pragma once
#include <cstdint>

#include "vlmx/IListener.h"

namespace vlmx {

class IOptionsFilterProvider;

// Hears that a provider's options filter changed; it asks the provider for
// the new one.
class IOptionsFilterProviderListener : public IListener {
public:
    static constexpr int32_t kId = 155;

    virtual void OnFilterChanged(IOptionsFilterProvider* provider) = 0;  // op3

protected:
    virtual ~IOptionsFilterProviderListener() = default;
};

}  // namespace vlmx
