#pragma once
// One piece of data with one content type, available in several named
// formats, each carried by an object: what a drag carries and what a drop
// delivers ("uri" with "string", "multipleURIs" with "stringEnum", ...).

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IEnum;

class IMultiFormatData : public virtual IBase {
public:
    virtual String getContentType() = 0;
    virtual bool hasFormat(const String& format) = 0;
    // The format names, each an IString.
    virtual P<IEnum> getFormats() = 0;
    // Null when the format is not present.
    virtual P<IBase> getData(const String& format) = 0;
    P<IBase> getData(const char* format) { return getData(String(format)); }
};

} // namespace peru
