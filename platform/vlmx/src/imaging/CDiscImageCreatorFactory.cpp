#include "imaging/CDiscImageCreatorFactory.h"

#include <new>
#include <vector>

#include "core/engineLog.h"

namespace vlmx::engine {

CDiscImageCreatorFactory* CDiscImageCreatorFactory::createGlobal() {
    return new (std::nothrow) CDiscImageCreatorFactory(true, "global");
}

CDiscImageCreatorFactory* CDiscImageCreatorFactory::createOfKind(const char* kind) {
    return new (std::nothrow) CDiscImageCreatorFactory(false, kind);
}

CDiscImageCreatorFactory::CDiscImageCreatorFactory(bool global, std::string kind)
    : m_global(global), m_kind(std::move(kind)) {}

IInterface* CDiscImageCreatorFactory::CreateCreator(IInterface* project, int32_t flags) {
    if (!project)
        return refuseArgument();
    if (!m_global) {
        reportNotAvailable(("the " + m_kind + " disc-image creator").c_str());
        return nullptr;
    }
    const std::vector<IDiscImageCreatorFactory*> factories = m_factories.snapshot();
    IInterface* creator = nullptr;
    for (IDiscImageCreatorFactory* factory : factories) {
        if (!creator)
            creator = factory->CreateCreator(project, flags);
    }
    m_factories.releaseAll(factories);
    if (!creator && factories.empty())
        reportNotAvailable("a disc-image creator (no creator factory added)");
    return creator;
}

bool CDiscImageCreatorFactory::AddFactory(IDiscImageCreatorFactory* factory) {
    if (!factory || factory == this) {
        refuseArgument();
        return false;
    }
    if (!m_global) {
        reportNotAvailable(("adding to the " + m_kind + " disc-image creator factory").c_str());
        return false;
    }
    return m_factories.add(factory) || refuseArgument();
}

int32_t CDiscImageCreatorFactory::factoryCount() {
    return m_factories.count();
}

}  // namespace vlmx::engine
