#pragma once
// A deferred piece of work: handed to the system object, which executes it
// later on its own thread, or kept as the close action of a frame window.

#include "peru/IBase.h"

namespace peru {

class IAction : public virtual IBase {
public:
    virtual void execute() = 0;
};

} // namespace peru
