#pragma once
#include <string>

#include "core/TEngineObject.h"
#include "core/TObjectList.h"
#include "vlmx/IDiscImageCreatorFactory.h"

namespace vlmx::engine {

// A factory of disc-image creators. The global factory holds the factories
// that were added to it and asks them in that order; a factory of one kind
// (data, audio CD, video CD) makes the creators of its kind: this version
// has the data creator only.
class CDiscImageCreatorFactory final : public TEngineObject<IDiscImageCreatorFactory, IDiscImageCreatorFactory::kId> {
public:
    static CDiscImageCreatorFactory* createGlobal();
    // Makes the creator of a project (one reference), or null for a project
    // the kind does not take.
    using CreatorMaker = IInterface* (*)(IInterface* project);

    // kind names the factory in the log: "data", "audio CD", "video CD";
    // without a maker the kind makes no creator yet.
    static CDiscImageCreatorFactory* createOfKind(const char* kind, CreatorMaker maker = nullptr);

    IInterface* CreateCreator(IInterface* project, int32_t flags) override;
    bool AddFactory(IDiscImageCreatorFactory* factory) override;

    int32_t factoryCount();

private:
    CDiscImageCreatorFactory(bool global, std::string kind, CreatorMaker maker);

    const bool m_global;
    const std::string m_kind;
    const CreatorMaker m_maker;
    TObjectList<IDiscImageCreatorFactory> m_factories;
};

}  // namespace vlmx::engine
