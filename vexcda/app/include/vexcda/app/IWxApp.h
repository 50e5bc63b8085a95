#pragma once
// The wx host application as the application object and the modules see it:
// its idle processing, called from the application's idle time.

#include "peru/IBase.h"

namespace vxcda {

class IWxApp : public virtual peru::IBase {
public:
    // wxWidgets' idle processing, then the thread's queued asynchronous
    // calls (the alertable zero sleep of the original).
    virtual void OnIdle() = 0;
    virtual bool IsXmlResourceLoaded() const = 0;
};

} // namespace vxcda
