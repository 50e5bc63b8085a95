#include "disc_filesystems/engine/CStringToInterfaceMap_Impl.h"

#include "vlmx/IString.h"

CStringToInterfaceMap_Impl::~CStringToInterfaceMap_Impl() {
    for (auto& [text, entry] : m_entries) {
        entry.key->Release();
        if (entry.value)
            entry.value->Release();
    }
}

void CStringToInterfaceMap_Impl::set(vlmx::IString* key, vlmx::IInterface* value) {
    if (!key)
        return;
    if (value)
        value->AddRef();
    const std::u16string text(key->getWideText(), static_cast<size_t>(key->getLength()));
    auto found = m_entries.find(text);
    if (found == m_entries.end()) {
        key->AddRef();
        m_entries.emplace(text, Entry{key, value});
        return;
    }
    vlmx::IInterface* previous = found->second.value;
    found->second.value = value;
    if (previous)
        previous->Release();
}

bool CStringToInterfaceMap_Impl::get(vlmx::IString* key, int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    if (!key)
        return false;
    const auto found = m_entries.find(std::u16string(key->getWideText(), static_cast<size_t>(key->getLength())));
    if (found == m_entries.end() || !found->second.value)
        return false;
    return found->second.value->QueryInterface(id, out);
}
