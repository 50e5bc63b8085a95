/*
 * Both fakes derive from TCountedFake, which is given the ids each one answers. They count attach,
 * detach and change calls in public fields that the tests read directly. COptionsListenerFake
 * keeps each option change as an id-value pair in arrival order. CProviderListenerFake counts
 * filter changes and remembers the last provider that reported one.
 */
#pragma once
// Listeners of options and filter providers that record what they hear.

#include <vector>

#include "fakes/TCountedFake.h"
#include "vlmx/IOptionsFilterProvider.h"
#include "vlmx/IOptionsFilterProviderListener.h"
#include "vlmx/IOptionsListener.h"

namespace vlmx::test {

class COptionsListenerFake final : public TCountedFake<IOptionsListener> {
public:
    // Both the base listener id and the options-listener id are passed, so either kind of query
    // finds this fake.
    COptionsListenerFake() : TCountedFake<IOptionsListener>({IListener::kId, IOptionsListener::kId}) {}

    void OnAttached(IInterface*) override { ++attached; }
    void OnDetached(IInterface*) override { ++detached; }
    // Values are kept in order, so tests can compare the exact sequence of changes, duplicates
    // included.
    void OnOptionChanged(IOptions*, int32_t optionId, int32_t value) override { changes.emplace_back(optionId, value); }

    int attached = 0;
    int detached = 0;
    std::vector<std::pair<int32_t, int32_t>> changes;
};

class CProviderListenerFake final : public TCountedFake<IOptionsFilterProviderListener> {
public:
    CProviderListenerFake()
        : TCountedFake<IOptionsFilterProviderListener>({IListener::kId, IOptionsFilterProviderListener::kId}) {}

    void OnAttached(IInterface*) override { ++attached; }
    void OnDetached(IInterface*) override { ++detached; }
    // Only the latest provider is kept, which lets tests check who relayed the change.
    void OnFilterChanged(IOptionsFilterProvider* provider) override {
        ++changes;
        lastProvider = provider;
    }

    int attached = 0;
    int detached = 0;
    int changes = 0;
    IOptionsFilterProvider* lastProvider = nullptr;
};

}  // namespace vlmx::test
