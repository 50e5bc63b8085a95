#pragma once
#include <cstdint>
#include <new>
#include <type_traits>

#include "core/CLastError.h"
#include "core/engineLog.h"
#include "core/resultCodes.h"
#include "vlmx/IInterface.h"

#define VLMX_EXPORT extern "C" __attribute__((visibility("default")))

namespace vlmx::engine {

// Runs an entry point's body; a failure to get memory (the only exception
// the engine's code can raise) becomes the last result "memory allocation
// failed" and the empty answer, so that nothing escapes into the caller.
template <class Result = void, class Body>
Result guarded(Body body) {
    try {
        return body();
    } catch (...) {
        CLastError::set(kResultOutOfMemory, nullptr);
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
}

// The (wanted id, out) answer of an entry point over a new object (one
// reference, may be null): the object queried for id into out. The object's
// own reference is given up either way.
inline bool answerObject(IInterface* object, int32_t id, void** out) {
    if (out)
        *out = nullptr;
    if (!object)
        return false;
    const bool answered = out && object->QueryInterface(id, out);
    object->Release();
    if (!answered)
        return refuseArgument();
    return true;
}

}  // namespace vlmx::engine
