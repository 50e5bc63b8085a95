#pragma once
// The creation convention: a new object made with new, its initial reference
// handed to the returned P without adding one. The requesting source file and
// line name the place that asked; they are not otherwise used.

#include <utility>

#include "peru/P.h"

namespace peru {

template <class T, class... Args>
P<T> createObject(const char* /*sourceFile*/, int /*sourceLine*/, Args&&... args) {
    return P<T>(new T(std::forward<Args>(args)...), adoptRef);
}

} // namespace peru
