#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// The manager's file access (its interface 94): folder listings, and the
// file-system enumerators that the program registers with it.
class IFileAccess : public IInterface {
public:
    static constexpr int32_t kId = 94;

    // A listing of the entries matching a path with a pattern ("...\*.*").
    virtual IInterface* listFolder(IString* pattern) = 0;  // op1
    virtual int32_t reserved2() = 0;  // op2
    // Keeps the enumerator (one reference) for the file systems it knows.
    virtual bool registerFilesystemEnumerator(IInterface* enumerator) = 0;  // op3

protected:
    virtual ~IFileAccess() = default;
};

}  // namespace vlmx
