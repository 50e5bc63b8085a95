#pragma once
// What the desktop knows of one kind of file: its friendly name, its icon,
// its extensions and the program that opens it.

#include "peru/IBase.h"
#include "peru/IEnum.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IFileType : public virtual IBase {
public:
    // May be null.
    virtual P<IURI> getIconURI() = 0;
    virtual String getDescription() = 0;
    // The extensions as strings, each with its dot.
    virtual P<IEnum> getExtensions() = 0;
    virtual String getApplicationName() = 0;
    // May be null.
    virtual P<IURI> getExecutableURI() = 0;
};

} // namespace peru
