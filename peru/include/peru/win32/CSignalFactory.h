#pragma once
// The platform's signal factory, registered for ISignalFactory.

#include "peru/CObject.h"
#include "peru/ISignalFactory.h"

namespace peru::win32 {

class CSignalFactory : public CObject, public ISignalFactory {
public:
    P<ISignal> createSignal() override;
};

} // namespace peru::win32
