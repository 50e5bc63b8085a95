/*
 * Fakes a program's options-filter provider for the tests. It gets a notifier object through the
 * creation function it is given, takes the writer's provider as its inner provider, and registers
 * itself there as a listener. Listener registration and reserved3 are forwarded to the notifier,
 * and inner filter changes are announced again through it. A detach drops the inner provider.
 * Reference counting is atomic and starts at 1 for the creator.
 */
#pragma once
// The program's options-filter provider as the start-up creates it: a
// notifier from the engine, the writer's provider as its inner provider, its
// listener part registered there.

#include <atomic>
#include <utility>

#include "vlmx/IOptionsFilterProviderAndListener.h"
#include "vlmx/IOptionsFilterProviderListener.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/entryPoints.h"

namespace vlmx::test {

class CEmberonProviderFake final : public IOptionsFilterProvider, public IOptionsFilterProviderListener {
public:
    CEmberonProviderFake(ISessionedDiscImageWriter* writer, VLMX_CreateObjectFunction createNotifier) {
        void* notifier = nullptr;
        // If creation fails, the notifier stays null, and the forwarding members then answer false
        // or 0.
        if (createNotifier(IOptionsFilterProviderAndListener::kId, &notifier))
            m_notifier = static_cast<IOptionsFilterProviderAndListener*>(notifier);
        // The provider answered here is released later, on detach or in the destructor.
        m_inner = writer->GetOptionsFilterProvider();
        if (m_inner)
            m_inner->AddListener(this);
    }

    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override {
        const int32_t count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    bool QueryInterface(int32_t id, void** out) override {
        if (!out)
            return false;
        *out = nullptr;
        // Id 0 and the provider id give the provider side, and the listener ids give the listener
        // side. Each match adds a reference for the caller.
        if (id == 0 || id == IOptionsFilterProvider::kId)
            *out = static_cast<IOptionsFilterProvider*>(this);
        else if (id == IListener::kId || id == IOptionsFilterProviderListener::kId)
            *out = static_cast<IOptionsFilterProviderListener*>(this);
        else
            return false;
        AddRef();
        return true;
    }

    // No destination medium in these tests: no filter.
    IOptionsFilter* GetFilter() override { return nullptr; }
    bool AddListener(IOptionsFilterProviderListener* listener) override {
        return m_notifier && m_notifier->AddListener(listener);
    }
    int32_t reserved3() override { return m_notifier ? m_notifier->reserved3() : 0; }
    bool RemoveListener(IOptionsFilterProviderListener* listener) override {
        return m_notifier && m_notifier->RemoveListener(listener);
    }

    // Counts attachments so tests can check them; no reference is taken.
    void OnAttached(IInterface*) override { ++attached; }
    void OnDetached(IInterface*) override {
        // std::exchange clears the member before releasing it, so a second detach or the
        // destructor cannot release it again.
        if (IOptionsFilterProvider* inner = std::exchange(m_inner, nullptr))
            inner->Release();
    }
    void OnFilterChanged(IOptionsFilterProvider*) override {
        if (m_notifier)
            m_notifier->NotifyListeners();
    }

    bool hasInnerProvider() const { return m_inner != nullptr; }
    int attached = 0;

private:
    ~CEmberonProviderFake() override {
        if (IOptionsFilterProvider* inner = std::exchange(m_inner, nullptr)) {
            // The fake unregisters from the inner provider while it still holds that provider, and
            // only then releases it. After a detach both steps are skipped.
            inner->RemoveListener(this);
            inner->Release();
        }
        if (m_notifier)
            m_notifier->Release();
    }

    std::atomic<int32_t> m_count{1};
    IOptionsFilterProviderAndListener* m_notifier = nullptr;
    IOptionsFilterProvider* m_inner = nullptr;
};

}  // namespace vlmx::test
