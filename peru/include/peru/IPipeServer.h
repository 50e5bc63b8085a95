#pragma once
// A named pipe server: either one connection at a time (waitForClient) or a
// listening thread that accepts any number of clients (start).

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IPipeClient.h"
#include "peru/IPipeOutStream.h"
#include "peru/IPipeServerListener.h"
#include "peru/ISignal.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IPipeServer : public virtual IBase {
public:
    class IPipeCreatedListener : public virtual IBase {
    public:
        // The pipe exists and a client may connect now (a supervisor starts
        // its slave here). True = wait for the client; false = give up.
        virtual bool onPipeCreated() = 0;
    };

    // Starts the listening thread; throws CException "Error starting Pipe
    // Server" when the pipe cannot be made.
    virtual void start() = 0;
    // One pipe, one client: the accepted client, or null on failure.
    virtual P<IPipeClient> waitForClient(IPipeCreatedListener* listener) = 0;
    virtual void stop() = 0;
    virtual void setShutdownTime(int64_t time) = 0;
    virtual bool isStarted() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual int32_t getConnectionCount() = 0;
    virtual P<IPipeClient> getConnection(int32_t index) = 0;
    virtual P<ISignal> getConnectedSignal() = 0;
    virtual P<ISignal> getDisconnectedSignal() = 0;
    virtual P<ISignal> getListeningSignal() = 0;
    // Writes to every connected client; returns the number of connections.
    virtual int32_t writeToAll(const void* source, int32_t count) = 0;
    // One pass over the connections, reporting at most one event.
    virtual void checkConnections() = 0;
    virtual void setPollInterval(int32_t milliseconds) = 0;
    // "\\.\pipe\" followed by the name.
    virtual String getPipePath() = 0;
    // The broadcast stream; null while there is no connection.
    virtual P<IPipeOutStream> getOutStream() = 0;
    // Adds a listener without taking a reference.
    virtual void addListener(IPipeServerListener* listener) = 0;
    virtual void addHeldListener(IPipeServerListener* listener) = 0;
    virtual void removeListener(IPipeServerListener* listener) = 0;
};

} // namespace peru
