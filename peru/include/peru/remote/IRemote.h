#pragma once
// One end of a remote-call connection: it serves the calls that arrive from
// the other process and can tell that process to end its serving loop.

#include "peru/IBase.h"
#include "peru/IDataInStream.h"
#include "peru/IDataOutStream.h"
#include "peru/P.h"

namespace peru {

class IRemote : public virtual IBase {
public:
    // Waits for one incoming call and serves it. False once the peer sent
    // "Quit" or the connection ended (closed by the peer, or by this side
    // after a call it could not read). While a worker thread serves the
    // calls this does nothing and answers true.
    virtual bool processCall() = 0;
    // Sends the one-way call "Quit" without waiting for an answer.
    virtual void quit() = 0;
    // The typed streams of the connection, for further clients over it.
    virtual P<IDataInStream> getInStream() = 0;
    virtual P<IDataOutStream> getOutStream() = 0;
};

} // namespace peru
