#pragma once
// The program's active skin as the wx skin manager asks it: the file that
// stands for a module's resource in the skin, if the skin has one.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace wxutil {

class ISkinSource : public virtual peru::IBase {
public:
    // Null when the skin has no such resource.
    virtual peru::P<peru::IURI> getModuleResource(const peru::String& module, const peru::String& fileName) = 0;
};

} // namespace wxutil
