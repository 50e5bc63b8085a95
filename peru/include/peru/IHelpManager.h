#pragma once
// Makes help objects for help files. One instance per process, from the
// global object factory.

#include "peru/IBase.h"
#include "peru/IHelp.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IHelpManager : public virtual IBase {
public:
    // Null for a help file of a kind it does not know.
    virtual P<IHelp> createHelp(const P<IURI>& helpFile) = 0;
};

template <>
P<IHelpManager>& createGlobalObject<IHelpManager>(P<IHelpManager>& object);

} // namespace peru
