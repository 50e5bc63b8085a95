#pragma once
// A worker: an object the work loop of the process calls again and again.
// Workers are grouped in a tree of worker managers; a worker learns about the
// managers that hold it so that it can report a change of its interval.

#include "peru/IBase.h"

namespace peru {

class IWorkerManager;

class IWorker : public virtual IBase {
public:
    // One pass of the worker's work.
    virtual void doWork() = 0;
    // The period at which the worker wants to be called, in the unit of the
    // work loop's timer; 0 when it has no period of its own.
    virtual int getInterval() = 0;
    // A manager now holds this worker.
    virtual void addManager(IWorkerManager* manager) = 0;
    // A manager let this worker go.
    virtual void removeManager(IWorkerManager* manager) = 0;
};

} // namespace peru
