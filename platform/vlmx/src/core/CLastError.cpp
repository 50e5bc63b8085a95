#include "core/CLastError.h"

#include "vlmx/IInterface.h"

namespace vlmx::engine {
namespace {

struct ThreadEntry {
    int32_t code = 0;
    IInterface* object = nullptr;

    ~ThreadEntry() {
        if (object)
            object->Release();
    }
};

ThreadEntry& threadEntry() {
    thread_local ThreadEntry entry;
    return entry;
}

}  // namespace

int32_t CLastError::getCode() {
    return threadEntry().code;
}

IInterface* CLastError::getObject() {
    IInterface* object = threadEntry().object;
    if (object)
        object->AddRef();
    return object;
}

void CLastError::set(int32_t code, IInterface* error) {
    if (code > 0)
        return;
    ThreadEntry& entry = threadEntry();
    // Reference the new object before letting go of the old one: setting the
    // object that is already stored must not destroy it.
    if (error)
        error->AddRef();
    IInterface* previous = entry.object;
    entry.code = code;
    entry.object = error;
    if (previous)
        previous->Release();
}

}  // namespace vlmx::engine
