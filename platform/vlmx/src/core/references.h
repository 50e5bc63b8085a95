#pragma once
#include <mutex>

namespace vlmx::engine {

// The object with one more reference (null stays null), for getters that
// hand out what they hold.
template <class Object>
Object* withReference(Object* object) {
    if (object)
        object->AddRef();
    return object;
}

// Makes `held` (guarded by `lock`) hold the object, with one reference of
// its own, instead of what it held before. The previous object is released
// outside the lock, since its last release may call back.
template <class Object>
void replaceHeld(std::mutex& lock, Object*& held, Object* object) {
    withReference(object);
    Object* previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        previous = held;
        held = object;
    }
    if (previous)
        previous->Release();
}

}  // namespace vlmx::engine
