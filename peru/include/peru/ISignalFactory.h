#pragma once
// Makes signals. The process-wide factory is getGlobalObject<ISignalFactory>();
// createSignal() is the short way to a new signal from it.

#include "peru/IBase.h"
#include "peru/ISignal.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class ISignalFactory : public virtual IBase {
public:
    // A new signal in the cleared state.
    virtual P<ISignal> createSignal() = 0;
};

template <>
P<ISignalFactory>& createGlobalObject<ISignalFactory>(P<ISignalFactory>& object);

// A new cleared signal from the process-wide signal factory.
P<ISignal> createSignal();

} // namespace peru
