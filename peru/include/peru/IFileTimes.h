#pragma once
// The three time stamps of a file, as calendar values and as milliseconds
// since 1900-01-01 00:00 UTC.

#include <cstdint>

#include "peru/CDateTime.h"
#include "peru/IBase.h"

namespace peru {

class IFileTimes : public virtual IBase {
public:
    virtual CDateTime getCreationTime() const = 0;
    virtual CDateTime getLastAccessTime() const = 0;
    virtual CDateTime getLastWriteTime() const = 0;
    virtual int64_t getCreationTimeMillis() const = 0;
    virtual int64_t getLastAccessTimeMillis() const = 0;
    virtual int64_t getLastWriteTimeMillis() const = 0;
};

} // namespace peru
