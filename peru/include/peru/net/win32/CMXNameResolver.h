#pragma once
// The resolver of mail exchangers. Nothing asks for them, so it resolves no
// URI; asked anyway, it logs "not implemented" once and answers nothing.

#include <atomic>

#include "peru/CObject.h"
#include "peru/net/INetNameResolver.h"

namespace peru::net::win32 {

class CMXNameResolver : public CObject, public INetNameResolver {
public:
    bool canResolve(const IURI& uri) override;
    P<INetNameResolution> startResolve(const IURI& uri) override;

private:
    std::atomic<bool> m_reported{false};
};

} // namespace peru::net::win32
