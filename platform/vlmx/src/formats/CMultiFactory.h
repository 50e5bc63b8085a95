#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IMultiFactory.h"

namespace vlmx::engine {

// Makes engine objects by name. The names it knows are the audio filters
// "audio.filter.normalize" and "audio.filter.equalizer", which this version
// does not offer yet.
class CMultiFactory final : public TEngineObject<IMultiFactory, IMultiFactory::kId> {
public:
    CMultiFactory() = default;

    IInterface* CreateObject(IString* name) override;
};

}  // namespace vlmx::engine
