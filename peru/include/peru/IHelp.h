#pragma once
// One help file whose topics can be shown to the user.

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IHelp : public virtual IBase {
public:
    // The null string shows the help file's start page.
    virtual void showTopic(const String& topic) = 0;
};

} // namespace peru
