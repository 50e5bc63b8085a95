#pragma once
// Makes the help object of a help file: CChmHelp for compiled HTML help
// (".chm", compared with its case), nothing for other files.

#include "peru/CObject.h"
#include "peru/IHelpManager.h"

namespace peru::win32 {

class CHelpManager : public CObject, public virtual IHelpManager {
public:
    P<IHelp> createHelp(const P<IURI>& helpFile) override;
};

} // namespace peru::win32
