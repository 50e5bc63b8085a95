/*
 * Holds the engine's shared objects under one mutex. The three global factories are made lazily by
 * heldOrMade, and the side and folder managers are swapped in by keep. Each object that stops
 * being held is gathered into a vector and released only after the lock is given up, so a Release
 * that reenters this class does not find m_lock held. releaseAll empties both object lists first,
 * then clears every pointer the same way, and the getters later make the factories anew.
 */
#include "manager/CEngineObjects.h"

#include <new>
#include <vector>

#include "core/references.h"
#include "formats/CMultiFactory.h"
#include "formats/CMultiURLSerializer.h"
#include "imaging/CDiscImageCreatorFactory.h"
#include "vlmx/IManager.h"

namespace vlmx::engine {
namespace {

// The held object with one more reference, made first when there is none.
template <class Object, class Make>
Object* heldOrMade(Object*& held, Make make) {
    // A failed make (null under std::nothrow) leaves held null, so this call answers null and the
    // next one tries again.
    if (!held)
        held = make();
    // The extra reference is the caller's; the held one stays with this object.
    if (held)
        held->AddRef();
    return held;
}

// Holds the object (one reference) instead of the one held before, which
// joins the objects to release once the lock is given up.
template <class Object>
void keep(std::vector<IInterface*>& released, Object*& held, Object* object) {
    // AddRef comes before anything is queued, so keeping the object already held (held == object)
    // cannot drop it to zero: the old reference goes to released while the new one is kept.
    if (object)
        object->AddRef();
    if (held)
        released.push_back(held);
    held = object;
}

void releaseAllOf(const std::vector<IInterface*>& objects) {
    for (IInterface* object : objects)
        object->Release();
}

}  // namespace

CEngineObjects::~CEngineObjects() {
    releaseAll();
}

CDiscImageCreatorFactory* CEngineObjects::creatorFactory() {
    std::lock_guard<std::mutex> guard(m_lock);
    return heldOrMade(m_creatorFactory, [] { return CDiscImageCreatorFactory::createGlobal(); });
}

CMultiURLSerializer* CEngineObjects::serializer() {
    std::lock_guard<std::mutex> guard(m_lock);
    return heldOrMade(m_serializer, [] { return new (std::nothrow) CMultiURLSerializer(); });
}

CMultiFactory* CEngineObjects::multiFactory() {
    std::lock_guard<std::mutex> guard(m_lock);
    return heldOrMade(m_multiFactory, [] { return new (std::nothrow) CMultiFactory(); });
}

void CEngineObjects::setSideManager(Side side, IManager* manager) {
    std::vector<IInterface*> released;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The previous manager is released only after the guard's scope ends.
        keep(released, m_sideManagers[static_cast<size_t>(side)], manager);
    }
    releaseAllOf(released);
}

IManager* CEngineObjects::sideManager(Side side) {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_sideManagers[static_cast<size_t>(side)]);
}

void CEngineObjects::setFolderManager(IInterface* folderManager) {
    std::vector<IInterface*> released;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        keep(released, m_folderManager, folderManager);
    }
    releaseAllOf(released);
}

IInterface* CEngineObjects::folderManager() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_folderManager);
}

bool CEngineObjects::registerFilterPlugin(IInterface* plugin) {
    // These calls do not take m_lock.
    return m_filterPlugins.add(plugin);
}

bool CEngineObjects::registerSourceStreamFactory(IInterface* factory) {
    return m_sourceStreamFactories.add(factory);
}

int32_t CEngineObjects::filterPluginCount() {
    return m_filterPlugins.count();
}

int32_t CEngineObjects::sourceStreamFactoryCount() {
    return m_sourceStreamFactories.count();
}

void CEngineObjects::releaseAll() {
    // The lists are emptied before the lock is taken, and their objects join the same release
    // batch.
    std::vector<IInterface*> released = m_filterPlugins.takeAll();
    for (IInterface* factory : m_sourceStreamFactories.takeAll())
        released.push_back(factory);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Keeping null clears each pointer and queues its old object; the casts give keep's
        // template a single type.
        keep(released, m_creatorFactory, static_cast<CDiscImageCreatorFactory*>(nullptr));
        keep(released, m_serializer, static_cast<CMultiURLSerializer*>(nullptr));
        keep(released, m_multiFactory, static_cast<CMultiFactory*>(nullptr));
        keep(released, m_folderManager, static_cast<IInterface*>(nullptr));
        for (IManager*& manager : m_sideManagers)
            keep(released, manager, static_cast<IManager*>(nullptr));
    }
    releaseAllOf(released);
}

}  // namespace vlmx::engine
