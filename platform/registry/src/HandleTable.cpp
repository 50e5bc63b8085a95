/*
 * Maps handle values, counting up from 0x1000, to their OpenKey; find gives null for a value never
 * issued or already removed, and remove reports whether the handle was open.
 */
#include "HandleTable.h"

HKEY HandleTable::add(OpenKey key) {
    // Multiples of 4 from 0x1000, like Windows handles, and never reused.
    const std::uintptr_t value = next_;
    next_ += 4;
    keys_.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
}

const OpenKey* HandleTable::find(HKEY handle) const {
    const auto found = keys_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == keys_.end() ? nullptr : &found->second;
}

bool HandleTable::remove(HKEY handle) {
    return keys_.erase(reinterpret_cast<std::uintptr_t>(handle)) != 0;
}
