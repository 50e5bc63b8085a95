/*
 * Provides the global GUID factory, whose objects are the win32 CGUID. createGUID makes a random
 * one. createGUIDFromString parses text, and bad input throws through the CGUID constructor.
 */
#include "peru/win32/CGUIDFactory.h"

#include "peru/createObject.h"
#include "peru/win32/CGUID.h"

namespace peru {

template <>
P<IGUIDFactory>& createGlobalObject<IGUIDFactory>(P<IGUIDFactory>& object) {
    object = createObject<win32::CGUIDFactory>("CGlobalObjFactory", 56);
    return object;
}

const P<IGUIDFactory>& getGUIDFactory() { return getGlobalObject<IGUIDFactory>(); }

} // namespace peru

namespace peru::win32 {

P<IGUID> CGUIDFactory::createGUID() { return createObject<CGUID>(__FILE__, __LINE__); }

P<IGUID> CGUIDFactory::createGUIDFromString(const String& text) {
    return createObject<CGUID>(__FILE__, __LINE__, text);
}

} // namespace peru::win32
