/*
 * Implements both the global disc-image creator factory and factories of one kind, as chosen by
 * m_global at creation. A kind factory with a maker hands each project to it; a kind factory
 * without one only reports that it is not available. The global factory takes a snapshot of the
 * factories added to it, asks each in order until one answers, and then releases the snapshot.
 */
#include "imaging/CDiscImageCreatorFactory.h"

#include <new>
#include <vector>

#include "core/engineLog.h"

namespace vlmx::engine {

CDiscImageCreatorFactory* CDiscImageCreatorFactory::createGlobal() {
    // With nothrow, an allocation failure answers null.
    return new (std::nothrow) CDiscImageCreatorFactory(true, "global", nullptr);
}

CDiscImageCreatorFactory* CDiscImageCreatorFactory::createOfKind(const char* kind, CreatorMaker maker) {
    return new (std::nothrow) CDiscImageCreatorFactory(false, kind, maker);
}

CDiscImageCreatorFactory::CDiscImageCreatorFactory(bool global, std::string kind, CreatorMaker maker)
    : m_global(global), m_kind(std::move(kind)), m_maker(maker) {}

IInterface* CDiscImageCreatorFactory::CreateCreator(IInterface* project, int32_t flags) {
    if (!project)
        return refuseArgument();
    // On the maker path the flags are not passed on.
    if (!m_global && m_maker)
        return m_maker(project);
    if (!m_global) {
        reportNotAvailable(("the " + m_kind + " disc-image creator").c_str());
        return nullptr;
    }
    const std::vector<IDiscImageCreatorFactory*> factories = m_factories.snapshot();
    IInterface* creator = nullptr;
    // Once a creator is made, the loop calls no further factories.
    for (IDiscImageCreatorFactory* factory : factories) {
        if (!creator)
            creator = factory->CreateCreator(project, flags);
    }
    m_factories.releaseAll(factories);
    // Logged only when no factory was ever added; if the added factories all decline, nothing is
    // logged here.
    if (!creator && factories.empty())
        reportNotAvailable("a disc-image creator (no creator factory added)");
    return creator;
}

bool CDiscImageCreatorFactory::AddFactory(IDiscImageCreatorFactory* factory) {
    // Refusing itself keeps CreateCreator from asking the global factory in its own loop.
    if (!factory || factory == this) {
        refuseArgument();
        return false;
    }
    if (!m_global) {
        reportNotAvailable(("adding to the " + m_kind + " disc-image creator factory").c_str());
        return false;
    }
    // A refused add is reported through refuseArgument.
    return m_factories.add(factory) || refuseArgument();
}

int32_t CDiscImageCreatorFactory::factoryCount() {
    return m_factories.count();
}

}  // namespace vlmx::engine
