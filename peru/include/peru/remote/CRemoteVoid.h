#pragma once
// A one-way remote call: the caller writes it and goes on; an error on the
// serving side is only logged there.

#include "peru/remote/CRemoteProc.h"

namespace peru {

class CRemoteVoid : public CRemoteProc {
public:
    using CRemoteProc::CRemoteProc;

    bool isOneWay() const override { return true; }
};

} // namespace peru
