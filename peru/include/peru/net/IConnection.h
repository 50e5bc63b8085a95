#pragma once
// An open connection to a peer: a stream for each direction.

#include "peru/IBase.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/P.h"

namespace peru::net {

class IConnection : public virtual IBase {
public:
    virtual P<IInStream> getInStream() = 0;
    virtual P<IOutStream> getOutStream() = 0;
    // Ends the connection; both streams are closed with it.
    virtual void close() = 0;
};

} // namespace peru::net
