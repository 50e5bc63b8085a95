/*
 * Stores integer option values in a map under a mutex and tells listeners of changes. SetOption
 * notifies only when a value is new or differs, and does so after the lock is dropped; ClearOption
 * changes the map without notifying. EnumEntries and Copy work on the values as they stand under
 * the lock.
 */
#include "options/COptions.h"

#include <new>
#include <vector>

#include "core/CInterfaceEnum.h"

namespace vlmx::engine {

COptions::COptions(std::map<int32_t, int32_t> values) : m_values(std::move(values)) {}

void COptions::SetOption(int32_t optionId, int32_t value) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto [entry, added] = m_values.try_emplace(optionId, value);
        if (!added && entry->second == value)
            return;
        entry->second = value;
    }
    m_listeners.forEach(
        [&](IOptionsListener* listener) { listener->OnOptionChanged(this, optionId, value); });
}

int32_t COptions::GetOption(int32_t optionId) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_values.find(optionId);
    // An option never set reads as 0, the same as one set to 0; IsOptionSet tells the two apart.
    return found == m_values.end() ? 0 : found->second;
}

bool COptions::IsOptionSet(int32_t optionId) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_values.count(optionId) != 0;
}

void COptions::ClearOption(int32_t optionId) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_values.erase(optionId);
}

IEnum* COptions::EnumEntries() {
    std::vector<IInterface*> entries;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [optionId, value] : m_values)
            entries.push_back(new (std::nothrow) COptionsEntry(optionId, value));
    }
    IEnum* walk = new (std::nothrow) CInterfaceEnum(entries);
    // The enumeration has been given the entries; each creation reference is dropped here, so what
    // remains is what the enumeration holds. Entries that failed to allocate are null and skipped.
    for (IInterface* entry : entries) {
        if (entry)
            entry->Release();
    }
    return walk;
}

IOptions* COptions::Copy() {
    std::lock_guard<std::mutex> guard(m_lock);
    return new (std::nothrow) COptions(m_values);
}

bool COptions::AddOptionsListener(IOptionsListener* listener) {
    if (!m_listeners.add(listener))
        return false;
    listener->OnAttached(this);
    return true;
}

bool COptions::RemoveOptionsListener(IOptionsListener* listener) {
    IOptionsListener* removed = m_listeners.remove(listener);
    if (!removed)
        return false;
    // Keeps these options alive across OnDetached in case the listener drops its hold on them.
    AddRef();
    removed->OnDetached(this);
    removed->Release();
    Release();
    return true;
}

}  // namespace vlmx::engine
