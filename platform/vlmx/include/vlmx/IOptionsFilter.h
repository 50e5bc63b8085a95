#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// Which values each write option may take. An option the filter has no rule
// for allows every value and has no default. No caller names this interface
// by number; the id is the engine's own.
class IOptionsFilter : public IInterface {
public:
    static constexpr int32_t kId = 30004;

    virtual bool IsValueAllowed(int32_t optionId, int32_t value) = 0;  // op1
    // True when the value is not allowed; *corrected then holds the value to
    // use instead (the default, or the nearest allowed value).
    virtual bool CorrectValue(int32_t optionId, int32_t value, int32_t* corrected) = 0;  // op2
    // True and the default when the filter has one for the option.
    virtual bool GetDefaultValue(int32_t optionId, int32_t* value) = 0;  // op3

protected:
    ~IOptionsFilter() = default;
};

}  // namespace vlmx
