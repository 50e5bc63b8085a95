#pragma once
// One end of a pipe connection: made by the pipe manager to connect to a
// server by name, or handed out by a server for each accepted connection.
// Each write is one message; reads collect bytes across messages.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IPipeInStream.h"
#include "peru/IPipeOutStream.h"
#include "peru/P.h"

namespace peru {

class IPipeClient : public virtual IBase {
public:
    // True at once when already connected; false when no server of that
    // name accepts us.
    virtual bool connect() = 0;
    virtual bool close() = 0;
    // Probes the pipe; a lost peer closes this end.
    virtual bool isConnected() = 0;
    // Exactly count bytes, or throws.
    virtual bool write(const void* source, int32_t count) = 0;
    virtual bool writeByte(uint8_t value) = 0;
    // Blocks until exactly count bytes were read, or throws (CFinishedError
    // "Pipe was closed" when the peer goes away).
    virtual bool read(void* destination, int32_t count) = 0;
    // Bytes left in the current message; 0 when nothing is waiting.
    virtual int32_t getAvailable() = 0;
    // Null while not connected.
    virtual P<IPipeInStream> getInStream() = 0;
    virtual P<IPipeOutStream> getOutStream() = 0;
    virtual P<IBase> getAttachment() = 0;
    virtual void setAttachment(P<IBase> attachment) = 0;
};

} // namespace peru
