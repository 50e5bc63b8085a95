/*
 * Installs this factory as the process-wide ISignalFactory, through which the free createSignal()
 * function gives a new CSignalImpl on each call.
 */
#include "peru/win32/CSignalFactory.h"

#include "peru/createObject.h"
#include "peru/win32/CSignalImpl.h"

namespace peru::win32 {

P<ISignal> CSignalFactory::createSignal() { return createObject<CSignalImpl>("CSignalFactory", __LINE__); }

} // namespace peru::win32

namespace peru {

template <>
P<ISignalFactory>& createGlobalObject<ISignalFactory>(P<ISignalFactory>& object) {
    object = createObject<win32::CSignalFactory>("CGlobalObjFactory", 56);
    return object;
}

P<ISignal> createSignal() { return getGlobalObject<ISignalFactory>()->createSignal(); }

} // namespace peru
