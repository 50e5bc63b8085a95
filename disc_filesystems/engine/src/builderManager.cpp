#include "disc_filesystems/engine/builderManager.h"

#include <atomic>

#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"

namespace vlmx {
namespace {

// The one manager pointer of the process: the engine links this library, so
// the engine and every builder library see the same pointer.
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

IMessageSink* getBuilderJobContext() {
    IManager* manager = getBuilderManager();
    if (!manager)
        return nullptr;
    void* context = nullptr;
    if (!manager->QueryInterface(IMessageSink::kId, &context))
        context = nullptr;
    manager->Release();
    return static_cast<IMessageSink*>(context);
}

}  // namespace vlmx
