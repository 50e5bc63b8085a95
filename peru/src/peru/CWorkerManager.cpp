#include "peru/CWorkerManager.h"

#include "peru/gcd.h"

namespace peru {

CWorkerManager::CWorkerManager() = default;

CWorkerManager::~CWorkerManager() {
    for (int i = m_workers.getCount() - 1; i >= 0; --i) {
        P<IWorker> worker(m_workers.get(i));
        if (worker) worker->removeManager(this);
    }
    m_interval = 0;
    // A manager above that holds this one without a reference would keep a
    // dangling entry: take this manager out of it.
    for (int i = m_managers.getCount() - 1; i >= 0; --i) {
        IWorkerManager* manager = m_managers.get(i);
        if (manager) manager->removeWorker(this);
    }
}

void CWorkerManager::doWork() {
    // Last to first, checking the count again before each step: a worker
    // may remove itself or a later worker while it runs.
    for (int i = m_workers.getCount() - 1; i >= 0; --i) {
        if (i >= m_workers.getCount()) continue;
        const int countBefore = m_workers.getCount();
        P<IWorker> worker(m_workers.get(i));
        if (worker) worker->doWork();
        // A worker that removed one still to run has moved down one place:
        // step over it so it does not run twice in this pass.
        if (m_workers.getCount() < countBefore && i > 0 && m_workers.get(i - 1) == worker.get()) --i;
    }
}

int CWorkerManager::getInterval() { return m_interval; }

void CWorkerManager::addManager(IWorkerManager* manager) { m_managers.add(manager, false); }

void CWorkerManager::removeManager(IWorkerManager* manager) { m_managers.remove(manager); }

void CWorkerManager::addWorker(IWorker* worker) { addWorkerEntry(worker, false); }

void CWorkerManager::addWorker(const P<IWorker>& worker) { addWorkerEntry(worker.get(), true); }

void CWorkerManager::addWorkerEntry(IWorker* worker, bool owned) {
    if (!worker) return;
    m_workers.add(worker, owned);
    updateInterval();
    worker->addManager(this);
}

void CWorkerManager::removeWorker(IWorker* worker) {
    if (!worker) return;
    // Held so that releasing an owning entry cannot destroy the worker
    // before the list is consistent again.
    P<IWorker> keep(worker);
    worker->removeManager(this);
    m_workers.remove(worker);
    updateInterval();
}

void CWorkerManager::workerChanged(IWorker*) { updateInterval(); }

void CWorkerManager::updateInterval() {
    m_interval = 0;
    const int count = m_workers.getCount();
    for (int i = 0; i < count; ++i) {
        IWorker* worker = m_workers.get(i);
        const int interval = worker ? worker->getInterval() : 0;
        if (interval == 0) continue;
        m_interval = m_interval == 0 ? interval : gcd(interval, m_interval);
        if (m_interval < 2) {
            m_interval = 1;
            break;
        }
    }
    for (int i = m_managers.getCount() - 1; i >= 0; --i) {
        IWorkerManager* manager = m_managers.get(i);
        if (manager) manager->workerChanged(this);
    }
}

} // namespace peru
