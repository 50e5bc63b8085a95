#pragma once
// What a file says about itself: the texts and fixed version of its version
// resource (empty or absent when it has none), its size and its times.

#include <cstdint>

#include "peru/CVersion.h"
#include "peru/IBase.h"
#include "peru/IFileTimes.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IFileInformation : public virtual IBase {
public:
    virtual String getCompanyName() const = 0;
    virtual String getLegalCopyright() const = 0;
    virtual String getLegalTrademarks() const = 0;
    virtual String getOriginalFilename() const = 0;
    virtual String getProductName() const = 0;
    virtual String getProductVersion() const = 0;
    virtual String getFileDescription() const = 0;
    virtual String getInternalName() const = 0;
    virtual bool hasFileVersion() const = 0;
    // Null without a fixed file version.
    virtual P<CVersion> getFileVersion() const = 0;
    virtual int64_t getFileSize() const = 0;
    virtual P<IFileTimes> getFileTimes() const = 0;
};

} // namespace peru
