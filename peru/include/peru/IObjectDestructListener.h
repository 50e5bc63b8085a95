#pragma once
// Told when an object is disposed, while the object is still whole.

#include "peru/IBase.h"

namespace peru {

class IObjectDestructListener : public virtual IBase {
public:
    virtual void onObjectDestruct(IBase* object) = 0;
};

}  // namespace peru
