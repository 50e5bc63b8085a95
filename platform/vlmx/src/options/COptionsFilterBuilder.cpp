/*
 * Runs a three-step protocol under one lock. BeginRules starts a fresh rule list, AddRule appends
 * ranges while collecting, and EndRules turns the list into a new rule filter that replaces any
 * filter built earlier. AddRule and EndRules outside a collection are refused.
 */
#include "options/COptionsFilterBuilder.h"

#include <new>

#include "core/engineLog.h"
#include "core/references.h"

namespace vlmx::engine {

COptionsFilterBuilder::~COptionsFilterBuilder() {
    if (m_built)
        m_built->Release();
}

bool COptionsFilterBuilder::BeginRules() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_collecting = true;
    m_rules.clear();
    return true;
}

bool COptionsFilterBuilder::AddRule(int32_t optionId, int32_t low, int32_t high, int32_t defaultValue) {
    std::lock_guard<std::mutex> guard(m_lock);
    // A range with low above high is refused, e.g. low 5 and high 3; low equal to high allows a
    // single value.
    if (!m_collecting || low > high) {
        refuseArgument();
        return false;
    }
    m_rules.push_back({optionId, low, high, defaultValue});
    return true;
}

bool COptionsFilterBuilder::EndRules() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_collecting) {
        refuseArgument();
        return false;
    }
    auto* built = new (std::nothrow) CRuleOptionsFilter(std::move(m_rules));
    m_rules.clear();
    m_collecting = false;
    // The collection has already ended, so after a failed allocation BeginRules must be called
    // again.
    if (!built)
        return false;
    if (m_built)
        m_built->Release();
    m_built = built;
    return true;
}

IOptionsFilter* COptionsFilterBuilder::GetBuiltFilter() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_built);
}

}  // namespace vlmx::engine
