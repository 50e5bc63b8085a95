#pragma once
#include <string>

#include "core/TEngineObject.h"
#include "core/TObjectList.h"
#include "vlmx/IDiscImageCreatorFactory.h"

namespace vlmx::engine {

// A factory of disc-image creators. The global factory holds the factories
// that were added to it and asks them in that order; a factory of one kind
// (data, audio CD, video CD) makes the creators of its kind, which this
// version does not have yet.
class CDiscImageCreatorFactory final : public TEngineObject<IDiscImageCreatorFactory, IDiscImageCreatorFactory::kId> {
public:
    static CDiscImageCreatorFactory* createGlobal();
    // kind names the factory in the log: "data", "audio CD", "video CD".
    static CDiscImageCreatorFactory* createOfKind(const char* kind);

    IInterface* CreateCreator(IInterface* project, int32_t flags) override;
    bool AddFactory(IDiscImageCreatorFactory* factory) override;

    int32_t factoryCount();

private:
    CDiscImageCreatorFactory(bool global, std::string kind);

    const bool m_global;
    const std::string m_kind;
    TObjectList<IDiscImageCreatorFactory> m_factories;
};

}  // namespace vlmx::engine
