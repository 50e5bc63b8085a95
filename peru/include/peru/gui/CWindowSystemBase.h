#pragma once
// The platform-neutral half of every window system: the factory registry and
// the worker management, both guarded by one mutex. The lock is held while a
// factory is looked up or added, never while a factory makes anything.

#include "peru/CPartitionedBucket.h"
#include "peru/CWorkerManager.h"
#include "peru/IMutex.h"
#include "peru/gui/IWindowSystem.h"

namespace peru::gui {

class CWindowSystemBase : public CWorkerManager, public virtual IWindowSystem {
public:
    CWindowSystemBase();
    ~CWindowSystemBase() override;

    void registerFactory(const String& type, const P<IBase>& factory) override;
    bool unregisterFactory(const String& type, IBase* factory) override;
    P<IBase> getFactory(const String& type) override;
    P<IBase> findFactory(const String& type) override;
    P<IEnum> getFactories(const String& type) override;

    void doWork() override;
    int getInterval() override;
    void addManager(IWorkerManager* manager) override;
    void removeManager(IWorkerManager* manager) override;
    void addWorker(IWorker* worker) override;
    void addWorker(const P<IWorker>& worker) override;
    void removeWorker(IWorker* worker) override;
    void workerChanged(IWorker* worker) override;
    void updateInterval() override;

private:
    // Declared in this order so that the mutex goes first, then the registry.
    P<CPartitionedBucket> m_factories;
    P<IMutex> m_mutex;
};

}  // namespace peru::gui
