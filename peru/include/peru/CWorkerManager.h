#pragma once
// The framework's worker manager. Running it runs each of its workers once
// (last added first); its interval is recomputed when workers are added,
// removed or report a change, and the change climbs to the managers above.
// The system object and the window system derive from it and drive it from
// their work loops. It does not lock: the tree belongs to one thread.

#include "peru/CObject.h"
#include "peru/IWorkerManager.h"
#include "peru/TFrailArray.h"

namespace peru {

class CWorkerManager : public CObject, public IWorkerManager {
public:
    CWorkerManager();
    ~CWorkerManager() override;

    void doWork() override;
    int getInterval() override;
    void addManager(IWorkerManager* manager) override;
    void removeManager(IWorkerManager* manager) override;
    void addWorker(IWorker* worker) override;
    void addWorker(const P<IWorker>& worker) override;
    void removeWorker(IWorker* worker) override;
    void workerChanged(IWorker* worker) override;

    // Recomputes the combined interval and tells the managers above.
    virtual void updateInterval();

private:
    void addWorkerEntry(IWorker* worker, bool owned);

    TFrailArray<IWorker> m_workers;
    int m_interval = 0;
    TFrailArray<IWorkerManager> m_managers;
};

} // namespace peru
