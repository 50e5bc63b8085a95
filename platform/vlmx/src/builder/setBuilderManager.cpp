#include "vlmx/setBuilderManager.h"

#include <atomic>

#include "builder/builderManager.h"
#include "vlmx/IManager.h"

// The disc file-system builder owns this pointer; until the builder's library
// is part of the build, the engine keeps it here, and the builder's definition
// replaces this file.
namespace vlmx {
namespace {

std::atomic<IManager*> builderManager{nullptr};

}  // namespace

void setBuilderManager(IManager* manager) {
    if (manager)
        manager->AddRef();
    IManager* previous = builderManager.exchange(manager);
    if (previous)
        previous->Release();
}

IManager* getBuilderManager() {
    IManager* manager = builderManager.load();
    if (manager)
        manager->AddRef();
    return manager;
}

}  // namespace vlmx
