#pragma once
#include <atomic>
#include <mutex>

#include "core/TObjectList.h"
#include "vlmx/IOptionsFilterProviderAndListener.h"
#include "vlmx/IOptionsFilterProviderListener.h"

namespace vlmx::engine {

// A provider of an options filter that is set from outside, and a listener
// (its second face, 155) that passes every change it hears of on to its own
// listeners. The image writer offers one for its destination medium; the
// program makes one as the notifier of its own provider.
class CFilterProviderAndListener final : public IOptionsFilterProviderAndListener,
                                         public IOptionsFilterProviderListener {
public:
    CFilterProviderAndListener() = default;

    int32_t AddRef() override;
    int32_t Release() override;
    // 0, 154 and 156 give the provider face, 54 and 155 the listener face.
    bool QueryInterface(int32_t id, void** out) override;

    IOptionsFilter* GetFilter() override;
    bool AddListener(IOptionsFilterProviderListener* listener) override;
    int32_t reserved3() override;
    bool RemoveListener(IOptionsFilterProviderListener* listener) override;
    void NotifyListeners() override;
    void SetFilter(IOptionsFilter* filter) override;

    void OnAttached(IInterface* source) override;
    void OnDetached(IInterface* source) override;
    void OnFilterChanged(IOptionsFilterProvider* provider) override;

    // Lets every listener go, each told with OnDetached: what the owner does
    // before it drops the provider.
    void detachAll();

private:
    ~CFilterProviderAndListener() override;
    IOptionsFilterProvider* provider() { return this; }

    std::atomic<int32_t> m_refCount{1};
    std::mutex m_lock;  // guards m_filter
    IOptionsFilter* m_filter = nullptr;
    TObjectList<IOptionsFilterProviderListener> m_listeners;
};

}  // namespace vlmx::engine
