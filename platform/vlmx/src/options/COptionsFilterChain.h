#pragma once
#include "core/TEngineObject.h"
#include "core/TObjectList.h"
#include "vlmx/IOptionsFilterChain.h"

namespace vlmx::engine {

// Filters in a row: a value is allowed when every member allows it, the
// first member with a default gives it, corrections pass through the members
// in order. An empty chain allows everything.
class COptionsFilterChain final
    : public TEngineObject<IOptionsFilterChain, IOptionsFilterChain::kId, IOptionsFilter::kId> {
public:
    COptionsFilterChain() = default;

    bool IsValueAllowed(int32_t optionId, int32_t value) override;
    bool CorrectValue(int32_t optionId, int32_t value, int32_t* corrected) override;
    bool GetDefaultValue(int32_t optionId, int32_t* value) override;
    bool AppendFilter(IOptionsFilter* filter) override;

private:
    TObjectList<IOptionsFilter> m_filters;
};

}  // namespace vlmx::engine
