/*
 * Combines member filters. Each query works on a snapshot of the list and releases it afterwards,
 * so a member appended meanwhile does not disturb a running query.
 */
#include "options/COptionsFilterChain.h"

#include <vector>

#include "core/engineLog.h"

namespace vlmx::engine {

bool COptionsFilterChain::IsValueAllowed(int32_t optionId, int32_t value) {
    const std::vector<IOptionsFilter*> filters = m_filters.snapshot();
    bool allowed = true;
    for (IOptionsFilter* filter : filters)
        allowed = allowed && filter->IsValueAllowed(optionId, value);
    m_filters.releaseAll(filters);
    return allowed;
}

bool COptionsFilterChain::CorrectValue(int32_t optionId, int32_t value, int32_t* corrected) {
    const std::vector<IOptionsFilter*> filters = m_filters.snapshot();
    // Each member corrects what the ones before it left; a second round lets
    // the earlier members see the later corrections.
    int32_t current = value;
    // There are always exactly two rounds, so the loop ends even when members keep changing each
    // other's results.
    for (int round = 0; round < 2; ++round) {
        for (IOptionsFilter* filter : filters) {
            int32_t replacement = current;
            if (filter->CorrectValue(optionId, current, &replacement))
                current = replacement;
        }
    }
    m_filters.releaseAll(filters);
    // Returns false when the value ends unchanged, even if members changed it and changed it back
    // on the way; *corrected is then left alone.
    if (current == value)
        return false;
    if (corrected)
        *corrected = current;
    return true;
}

bool COptionsFilterChain::GetDefaultValue(int32_t optionId, int32_t* value) {
    const std::vector<IOptionsFilter*> filters = m_filters.snapshot();
    bool found = false;
    for (IOptionsFilter* filter : filters) {
        // Only the first member that has a default writes it; later members are not asked.
        if (!found)
            found = filter->GetDefaultValue(optionId, value);
    }
    m_filters.releaseAll(filters);
    return found;
}

bool COptionsFilterChain::AppendFilter(IOptionsFilter* filter) {
    if (!filter) {
        refuseArgument();
        return false;
    }
    // A chain holding itself would never go and recurse without end.
    if (filter == static_cast<IOptionsFilter*>(this)) {
        refuseArgument();
        return false;
    }
    return m_filters.add(filter);
}

}  // namespace vlmx::engine
