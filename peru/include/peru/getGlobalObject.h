#pragma once
// Accessors of process-wide objects. getGlobalObject<I>() is the accessor of
// I with the creator createGlobalObject<I>; named accessors pass their own
// key and creator to getGlobalObject(key, creator).

#include "peru/CGlobalObjFactory.h"
#include "peru/createObject.h"

namespace peru {

// The creator of I. Interfaces specialise it where their implementation
// lives; for application classes it makes a new object of the class itself.
template <class I>
P<I>& createGlobalObject(P<I>& object) {
    object = createObject<I>("CGlobalObjFactory", 56);
    return object;
}

template <class I>
const P<I>& getGlobalObject(const void* key, CGlobalObjFactory::Creator<I> creator) {
    P<CGlobalObjFactory> factory = CGlobalObjFactory::getInstance().factory;
    return *factory->getOrCreate<I>(key, creator);
}

template <class I>
const P<I>& getGlobalObject() {
    static const char key = 0;
    return getGlobalObject<I>(&key, &createGlobalObject<I>);
}

} // namespace peru
