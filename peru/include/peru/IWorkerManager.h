#pragma once
// A worker that runs a group of workers. Its interval is the greatest common
// divisor of its workers' intervals, so the root of the tree can drive every
// worker from one timer.

#include "peru/IWorker.h"
#include "peru/P.h"

namespace peru {

class IWorkerManager : public IWorker {
public:
    // Adds a worker without keeping it alive: it must be removed before it
    // is destroyed.
    virtual void addWorker(IWorker* worker) = 0;
    // Adds a worker and holds a reference to it until it is removed.
    virtual void addWorker(const P<IWorker>& worker) = 0;
    virtual void removeWorker(IWorker* worker) = 0;
    // A worker's interval changed: recompute.
    virtual void workerChanged(IWorker* worker) = 0;
};

} // namespace peru
