/*
 * Checks values against inclusive ranges. An option with no rule is allowed with any value and has
 * no default.
 */
#include "options/CRuleOptionsFilter.h"

#include <algorithm>

namespace vlmx::engine {

bool CRuleOptionsFilter::IsValueAllowed(int32_t optionId, int32_t value) {
    return std::all_of(m_rules.begin(), m_rules.end(), [&](const Rule& rule) {
        return rule.optionId != optionId || (value >= rule.low && value <= rule.high);
    });
}

bool CRuleOptionsFilter::CorrectValue(int32_t optionId, int32_t value, int32_t* corrected) {
    if (IsValueAllowed(optionId, value))
        return false;
    // The default when it is allowed, else the allowed value nearest to the
    // given one.
    int32_t replacement = value;
    // E.g. a rule 0..10 with default 20 and the value 15: the default 20 is refused too, so 15 is
    // clamped to 10.
    if (!GetDefaultValue(optionId, &replacement) || !IsValueAllowed(optionId, replacement)) {
        replacement = value;
        for (const Rule& rule : m_rules) {
            if (rule.optionId == optionId)
                replacement = std::clamp(replacement, rule.low, rule.high);
        }
    }
    // True is returned even with a null out pointer, because the given value was not allowed.
    if (corrected)
        *corrected = replacement;
    return true;
}

bool CRuleOptionsFilter::GetDefaultValue(int32_t optionId, int32_t* value) {
    auto rule = std::find_if(m_rules.begin(), m_rules.end(), [&](const Rule& r) { return r.optionId == optionId; });
    if (rule == m_rules.end())
        return false;
    if (value)
        *value = rule->defaultValue;
    return true;
}

}  // namespace vlmx::engine
