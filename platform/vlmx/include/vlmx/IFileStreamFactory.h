#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// The manager's file-stream service: opens a writable stream on a file named
// by an engine URL. The write stream's own interface is fixed when its first
// caller is built; until then the result is handed out as IInterface.
class IFileStreamFactory : public IInterface {
public:
    static constexpr int32_t kId = 48;

    virtual IInterface* createWriteStream(IString* url, int32_t mode, int32_t flags) = 0;  // op1

protected:
    virtual ~IFileStreamFactory() = default;
};

}  // namespace vlmx
