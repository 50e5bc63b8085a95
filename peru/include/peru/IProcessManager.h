#pragma once
// The process-wide way to start programs, getGlobalObject<IProcessManager>():
// it asks its factories in registration order. The platform's factory is
// registered when the manager is made.

#include "peru/IProcessFactory.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IProcessManager : public virtual IProcessFactory {
public:
    virtual void addFactory(const P<IProcessFactory>& factory) = 0;
    // Removes the first entry of that factory.
    virtual void removeFactory(const P<IProcessFactory>& factory) = 0;
};

template <>
P<IProcessManager>& createGlobalObject<IProcessManager>(P<IProcessManager>& object);

} // namespace peru
