/*
 * tryCast asks the object itself first. supportsInterface may answer no, or name a delegate that
 * stands for the whole object, or hand back a chain of delegate entries that are searched after
 * the object's own dynamic_cast.
 */
#pragma once
// Safe conversions between interfaces, including delegation: tryCast yields
// null when the object cannot be converted, cast throws CCastError instead.
// Neither takes a reference.

#include <type_traits>
#include <typeinfo>

#include "peru/IBase.h"

namespace peru {

[[noreturn]] void throwCastError(const IBase* object, const std::type_info& wanted);

namespace detail {
template <class T>
T* languageCast(IBase* object) {
    // Every object already is an IBase, so no dynamic_cast is needed.
    if constexpr (std::is_same_v<std::remove_cv_t<T>, IBase>) {
        return object;
    } else {
        return dynamic_cast<T*>(object);
    }
}
} // namespace detail

template <class T>
T* tryCast(IBase* object, bool followDelegate = true) {
    if (!object) return nullptr;
    IBase* delegate = nullptr;
    DelegateEntry* delegates = nullptr;
    // An object that declines the type is never converted, even where dynamic_cast would succeed.
    if (!object->supportsInterface(typeid(T), &delegate, &delegates)) return nullptr;
    if (delegate && followDelegate) return tryCast<T>(delegate, true);
    if (T* converted = detail::languageCast<T>(object)) return converted;
    for (DelegateEntry* entry = delegates; entry; entry = entry->next) {
        // Entries are tried with followDelegate false, so an entry's own delegate is skipped but
        // its entries are still searched; the first match wins.
        if (T* converted = tryCast<T>(entry->object, false)) return converted;
    }
    return nullptr;
}

template <class T>
const T* tryCast(const IBase* object, bool followDelegate = true) {
    return tryCast<T>(const_cast<IBase*>(object), followDelegate);
}

template <class T>
T* cast(IBase* object) {
    if (!object) return nullptr;
    T* converted = tryCast<T>(object, true);
    if (!converted) throwCastError(object, typeid(T));
    return converted;
}

template <class T>
const T* cast(const IBase* object) {
    return cast<T>(const_cast<IBase*>(object));
}

} // namespace peru
