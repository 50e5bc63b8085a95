#pragma once
// The body of a framework thread: a member function called on its instance,
// and the object that must stay alive while it runs. With held set the thread
// keeps a reference to target; otherwise the caller guarantees it outlives
// the thread.

#include <functional>

#include "peru/IBase.h"

namespace peru {

struct CRunCallback {
    IBase* target = nullptr;
    bool held = false;
    // Calls the member function on its instance.
    std::function<void()> function;

    CRunCallback() = default;
    CRunCallback(IBase* target, bool held, std::function<void()> function)
        : target(target), held(held), function(std::move(function)) {}
    template <class T>
    CRunCallback(IBase* target, bool held, void (T::*method)(), T* instance)
        : CRunCallback(target, held, [method, instance]() { (instance->*method)(); }) {}
    // The usual case: the instance is the target itself.
    template <class T>
    CRunCallback(T* object, void (T::*method)(), bool held)
        : CRunCallback(object, held, method, object) {}
};

} // namespace peru
