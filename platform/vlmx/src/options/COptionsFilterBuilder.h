#pragma once
#include <mutex>
#include <vector>

#include "core/TEngineObject.h"
#include "options/CRuleOptionsFilter.h"
#include "vlmx/IOptionsFilterBuilder.h"

namespace vlmx::engine {

// Collects rules between BeginRules and EndRules and makes a
// CRuleOptionsFilter of them.
class COptionsFilterBuilder final : public TEngineObject<IOptionsFilterBuilder, IOptionsFilterBuilder::kId> {
public:
    COptionsFilterBuilder() = default;

    bool BeginRules() override;
    bool AddRule(int32_t optionId, int32_t low, int32_t high, int32_t defaultValue) override;
    bool EndRules() override;
    IOptionsFilter* GetBuiltFilter() override;

private:
    ~COptionsFilterBuilder() override;

    std::mutex m_lock;  // guards the members below
    bool m_collecting = false;
    std::vector<CRuleOptionsFilter::Rule> m_rules;
    IOptionsFilter* m_built = nullptr;
};

}  // namespace vlmx::engine
