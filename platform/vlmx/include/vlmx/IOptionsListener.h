#pragma once
#include <cstdint>

#include "vlmx/IListener.h"

namespace vlmx {

class IOptions;

// Hears of every option that an options object sets to a new value.
class IOptionsListener : public IListener {
public:
    static constexpr int32_t kId = 153;

    virtual void OnOptionChanged(IOptions* options, int32_t optionId, int32_t value) = 0;  // op3

protected:
    virtual ~IOptionsListener() = default;
};

}  // namespace vlmx
