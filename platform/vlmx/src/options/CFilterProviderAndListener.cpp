/*
 * Implements a filter provider that is also a listener. SetFilter swaps the held filter and then
 * notifies every listener, and a change heard from another provider is relayed the same way, so
 * providers can be chained. The count starts at one and the object deletes itself when Release
 * brings it to zero.
 */
#include "options/CFilterProviderAndListener.h"

#include <vector>

#include "core/references.h"
#include "vlmx/IOptionsFilter.h"

namespace vlmx::engine {

CFilterProviderAndListener::~CFilterProviderAndListener() {
    if (m_filter)
        m_filter->Release();
}

int32_t CFilterProviderAndListener::AddRef() {
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t CFilterProviderAndListener::Release() {
    // acq_rel makes every write done before the last release visible to the thread that deletes
    // the object.
    const int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count <= 0) {
        delete this;
        return 0;
    }
    return count;
}

bool CFilterProviderAndListener::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    if (id == 0 || id == IOptionsFilterProvider::kId || id == IOptionsFilterProviderAndListener::kId) {
        *out = static_cast<IOptionsFilterProviderAndListener*>(this);
    } else if (id == IListener::kId || id == IOptionsFilterProviderListener::kId) {
        *out = static_cast<IOptionsFilterProviderListener*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

IOptionsFilter* CFilterProviderAndListener::GetFilter() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_filter);
}

bool CFilterProviderAndListener::AddListener(IOptionsFilterProviderListener* listener) {
    if (!m_listeners.add(listener))
        return false;
    listener->OnAttached(provider());
    return true;
}

int32_t CFilterProviderAndListener::reserved3() {
    return 0;
}

bool CFilterProviderAndListener::RemoveListener(IOptionsFilterProviderListener* listener) {
    IOptionsFilterProviderListener* removed = m_listeners.remove(listener);
    if (!removed)
        return false;
    // The listener may let go of this provider when it hears it is detached.
    AddRef();
    removed->OnDetached(provider());
    removed->Release();
    Release();
    return true;
}

void CFilterProviderAndListener::NotifyListeners() {
    m_listeners.forEach([this](IOptionsFilterProviderListener* listener) { listener->OnFilterChanged(provider()); });
}

void CFilterProviderAndListener::SetFilter(IOptionsFilter* filter) {
    // No lock is held here while listeners run, so a listener can call GetFilter back.
    replaceHeld(m_lock, m_filter, filter);
    NotifyListeners();
}

void CFilterProviderAndListener::OnAttached(IInterface*) {}

void CFilterProviderAndListener::OnDetached(IInterface*) {}

void CFilterProviderAndListener::OnFilterChanged(IOptionsFilterProvider*) {
    // Relays a change from the provider this object listens to, naming itself as the source to its
    // own listeners.
    NotifyListeners();
}

void CFilterProviderAndListener::detachAll() {
    // The extra reference keeps this object alive if a listener drops its hold on the provider
    // while being told it is detached.
    AddRef();
    for (IOptionsFilterProviderListener* listener : m_listeners.takeAll()) {
        listener->OnDetached(provider());
        listener->Release();
    }
    Release();
}

}  // namespace vlmx::engine
