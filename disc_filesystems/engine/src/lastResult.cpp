#include "disc_filesystems/engine/lastResult.h"

#include "vlmx/IInterface.h"

namespace {

// A thread's entry lives in thread-local storage: it starts empty on every
// new thread and is destroyed, releasing its object, when the thread ends.
// That gives what a shared map swept for ended threads gives, without a lock.
struct ThreadEntry {
    int32_t code = 0;
    vlmx::IInterface* object = nullptr;

    ~ThreadEntry() {
        vlmx::IInterface* last = object;
        object = nullptr;
        if (last)
            last->Release();
    }
};

ThreadEntry& threadEntry() {
    thread_local ThreadEntry entry;
    return entry;
}

}  // namespace

int32_t getLastResult() {
    return threadEntry().code;
}

vlmx::IInterface* getLastResultObject() {
    vlmx::IInterface* object = threadEntry().object;
    if (object)
        object->AddRef();
    return object;
}

void setLastResult(int32_t code, vlmx::IInterface* error) {
    if (!isNonPositive(code))
        return;
    ThreadEntry& entry = threadEntry();
    // Reference the new object before letting go of the old one: storing the
    // object that is already stored must not destroy it.
    if (error)
        error->AddRef();
    vlmx::IInterface* previous = entry.object;
    entry.code = code;
    entry.object = error;
    if (previous)
        previous->Release();
}

bool isNonPositive(int32_t code) {
    return code <= 0;
}
