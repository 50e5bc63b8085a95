#pragma once
#include <vector>

#include "core/TEngineObject.h"
#include "vlmx/IOptionsFilter.h"

namespace vlmx::engine {

// A filter of rules: each allows one option the values from low to high and
// gives its default. An option with several rules must satisfy all of them;
// the first rule names the default.
class CRuleOptionsFilter final : public TEngineObject<IOptionsFilter, IOptionsFilter::kId> {
public:
    struct Rule {
        int32_t optionId;
        int32_t low;
        int32_t high;
        int32_t defaultValue;
    };

    explicit CRuleOptionsFilter(std::vector<Rule> rules) : m_rules(std::move(rules)) {}

    bool IsValueAllowed(int32_t optionId, int32_t value) override;
    bool CorrectValue(int32_t optionId, int32_t value, int32_t* corrected) override;
    bool GetDefaultValue(int32_t optionId, int32_t* value) override;

private:
    const std::vector<Rule> m_rules;
};

}  // namespace vlmx::engine
