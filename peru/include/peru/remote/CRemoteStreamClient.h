#pragma once
// Remote procedure calls over a pair of streams, usually the two ends of a
// named pipe to another process. Either side calls (call, quit) and serves
// (processCall, or a worker thread over pipe streams) over the same streams.
//
// Wire form, in the typed data streams' encoding: a call is the word
// "function" or "void", the procedure's name and each argument variable; a
// "function" is answered with "return" and the result variables,
// "notfound", or "Error:" followed by the message of the serving side's
// error. "void Quit" ends the peer's serving loop.
//
// Arguments carry no type tags, so the serving side cannot skip what it does
// not understand: after answering "notfound" or failing to read an argument
// it closes the connection. Every text that arrives is read through one
// checked path, at most MAX_STRING_BYTES long.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "peru/CObject.h"
#include "peru/IDataInStream.h"
#include "peru/IDataOutStream.h"
#include "peru/IInStream.h"
#include "peru/IMemoryManager.h"
#include "peru/IMutex.h"
#include "peru/IOutStream.h"
#include "peru/IPipeInStream.h"
#include "peru/ISignal.h"
#include "peru/IThread.h"
#include "peru/P.h"
#include "peru/remote/CRemoteProc.h"
#include "peru/remote/IRemote.h"

namespace peru {

class CRemoteWriteBuffer;

class CRemoteStreamClient : public CObject, public virtual IRemote {
public:
    // The largest text either side accepts: the largest picture the boxed
    // media framework lets cross the pipe.
    static constexpr uint32_t MAX_STRING_BYTES = 256u * 1024 * 1024;
    // Calls and answers are collected in a work block of this size and sent
    // whole; longer values go straight to the stream.
    static constexpr int32_t WORK_BLOCK_BYTES = 1024 * 1024;

    // Makes a fresh descriptor of one procedure for each incoming call.
    using ProcFactory = std::function<std::unique_ptr<CRemoteProc>()>;

    // Wraps the streams in typed data streams unless they already are ones
    // (an input stream only when it keeps texts within MAX_STRING_BYTES).
    CRemoteStreamClient(const P<IInStream>& in, const P<IOutStream>& out);
    // Stops the worker thread; sends nothing and closes no stream.
    ~CRemoteStreamClient() override;
    CRemoteStreamClient(const CRemoteStreamClient&) = delete;
    CRemoteStreamClient& operator=(const CRemoteStreamClient&) = delete;

    // Keeps the manager and takes the work block from it.
    void setMemoryManager(const P<IMemoryManager>& manager);
    const P<IMemoryManager>& getMemoryManager() const { return m_memoryManager; }

    // Sends the call and, for a function, reads the answer into the result
    // variables (an object result fills its preset object). Raises
    // CRemoteException "Remote Procedure not found on host: " + name, the
    // "Error:..." answer as its message, "Unexpected return received: " +
    // word, or the texts of a stream error. A call that leaves the
    // connection out of step (anything but success or an "Error:" answer)
    // loses it: later calls raise CRemoteException "Pipe was closed", and
    // serving ends.
    void call(CRemoteProc& procedure);

    // Serves incoming calls on a thread of its own, polling the pipe every
    // sleepMilliseconds. Only over named-pipe streams, else CRemoteException
    // "Work in Thread only possible with named Pipe Streams". Does nothing
    // while one runs.
    void startWorkerThread(int32_t sleepMilliseconds);
    // Signals the worker thread and waits for it; nothing without one.
    void stopWorkerThread();

    // The procedures this side serves. The name comes from a descriptor the
    // factory makes; a later entry of the same name replaces the earlier.
    void addProcedure(const ProcFactory& factory, const P<IBase>& target);
    void removeProcedure(const String& name);

    bool processCall() override;
    void quit() override;
    P<IDataInStream> getInStream() override { return m_in; }
    P<IDataOutStream> getOutStream() override { return m_out; }

private:
    struct Served {
        ProcFactory factory;
        P<IBase> target;
    };

    void sendCall(CRemoteProc& procedure);
    bool serveOne();
    bool serveCall();
    std::unique_ptr<CRemoteProc> createProcedure(const String& name);
    void dropConnection(const String& reason);
    void runWorker();

    P<IDataInStream> m_in;
    P<IDataOutStream> m_out;
    P<IPipeInStream> m_pipeIn; // null when the input is no pipe
    // Calls and answers are written through the buffer.
    P<CRemoteWriteBuffer> m_buffer;
    P<IDataOutStream> m_bufferedOut;
    P<IMemoryManager> m_memoryManager;

    // Held for a whole call or a whole served call, so that calls from
    // several threads and serving follow one another; always taken before
    // m_streamLock, and again by a served procedure that calls back.
    P<IMutex> m_callLock;
    // Held while a call is written and its answer read, and while a call is
    // served: guards the streams and the buffer.
    P<IMutex> m_streamLock;
    // Set by a call that left the connection out of step; serving stops too.
    std::atomic<bool> m_connectionLost{false};

    std::mutex m_servedLock;
    std::map<std::string, Served> m_served; // guarded by m_servedLock

    // Started and stopped by the owner's thread.
    P<IThread> m_worker;
    P<ISignal> m_stopWorker;
    int32_t m_workerSleep = 0;
    std::atomic<bool> m_workerServes{false};
};

} // namespace peru
