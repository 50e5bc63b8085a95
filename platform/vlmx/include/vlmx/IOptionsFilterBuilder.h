#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IOptionsFilter;

// Builds a filter from rules: each allows one option the values from low to
// high and names its default.
class IOptionsFilterBuilder : public IInterface {
public:
    static constexpr int32_t kId = 147;

    // Starts a new set of rules, forgetting unfinished ones.
    virtual bool BeginRules() = 0;  // op1
    // False outside BeginRules/EndRules, or for low above high.
    virtual bool AddRule(int32_t optionId, int32_t low, int32_t high, int32_t defaultValue) = 0;  // op2
    // Makes the filter of the rules added since BeginRules.
    virtual bool EndRules() = 0;  // op3
    // The filter made by the last EndRules, with one reference; null before.
    virtual IOptionsFilter* GetBuiltFilter() = 0;  // op4

protected:
    virtual ~IOptionsFilterBuilder() = default;
};

}  // namespace vlmx
