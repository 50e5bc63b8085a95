#pragma once
// Atomic counter operations on a signed 32-bit value, each one locked
// processor operation. Reference counts and the memory manager use them.

#include <cstdint>

namespace peru {

inline void atomicIncrement(volatile int32_t& value) {
    __atomic_add_fetch(&value, 1, __ATOMIC_SEQ_CST);
}

// True while the new value is not 0.
inline bool atomicDecrement(volatile int32_t& value) {
    return __atomic_sub_fetch(&value, 1, __ATOMIC_SEQ_CST) != 0;
}

// Returns the value before the addition.
inline int32_t atomicExchangeAdd(volatile int32_t& value, int32_t delta) {
    return __atomic_fetch_add(&value, delta, __ATOMIC_SEQ_CST);
}

inline void atomicSubtract(volatile int32_t& value, int32_t delta) {
    __atomic_sub_fetch(&value, delta, __ATOMIC_SEQ_CST);
}

} // namespace peru
