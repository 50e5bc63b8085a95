#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IReadStreamLocator.h"

namespace vlmx::engine {

// Names the source of a read stream by its engine URL ("file:///...",
// "null:"). Relative locators are resolved when they are made, so every
// locator holds an absolute URL.
class CReadStreamLocator final : public TEngineObject<IReadStreamLocator, IReadStreamLocator::kId> {
public:
    // Takes a reference on the URL.
    explicit CReadStreamLocator(IString* url);

    // Null for an empty name, a name starting with "/", or a base without a
    // URL. The base is taken as a folder: a missing "/" is added after it.
    static CReadStreamLocator* relativeTo(IReadStreamLocator* base, IString* name);

    bool reserved1() override;
    bool reserved2() override;
    IString* getName() override;

private:
    ~CReadStreamLocator() override;

    IString* m_url;
};

}  // namespace vlmx::engine
