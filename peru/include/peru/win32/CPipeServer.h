/*
 * Declares the server side of the pipe. The server keeps a listening thread, one CConnection
 * record per accepted socket with the CPipeClient over it, and separate signals for connecting,
 * listening, start failure, start done and disconnection. The lock and unlock calls only forward
 * to m_lock. Listeners are registered either as raw pointers or together with a held framework
 * reference.
 */
#pragma once
// A named pipe server over a listening sequenced-packet socket: a listening
// thread that accepts any number of clients and polls them for lost
// connections and waiting data, or one blocking accept for a single client.

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IPipeServer.h"
#include "peru/ISignal.h"
#include "peru/IThread.h"
#include "peru/win32/CPipeClient.h"

namespace peru::win32 {

class CPipeServer : public CObject, public IPipeServer {
public:
    // One accepted connection pairs the socket descriptor, a number and the client object over
    // that socket; the fields are public.
    class CConnection : public CObject {
    public:
        CConnection(int socketFd, int32_t number, P<CPipeClient> client)
            : socketFd(socketFd), number(number), client(std::move(client)) {}
        int socketFd;
        int32_t number;
        P<CPipeClient> client;
    };

    class COutStream : public CObject, public IPipeOutStream {
    public:
        // The server pointer is atomic, so a detach that nulls it and a write on another thread do
        // not race on the pointer itself; close does nothing and isClosed always answers false.
        explicit COutStream(CPipeServer* server) : m_server(server) {}
        void detach() { m_server = nullptr; }
        int64_t getPosition() override { return -1; }
        int64_t getSize() override { return -1; }
        bool isClosed() override { return false; }
        void close() override {}
        P<IURI> getURI() override { return nullptr; }
        void write(const void* source, int32_t count) override;
        int32_t writeSome(const void* source, int32_t count) override;
        void flush() override {}

    private:
        std::atomic<CPipeServer*> m_server;
    };

    explicit CPipeServer(const String& name);
    ~CPipeServer() override;
    CPipeServer(const CPipeServer&) = delete;
    CPipeServer& operator=(const CPipeServer&) = delete;

    void start() override;
    P<IPipeClient> waitForClient(IPipeCreatedListener* listener) override;
    void stop() override;
    void setShutdownTime(int64_t time) override;
    bool isStarted() override;
    void lock() override { m_lock->lock(); }
    void unlock() override { m_lock->unlock(); }
    int32_t getConnectionCount() override;
    P<IPipeClient> getConnection(int32_t index) override;
    P<ISignal> getConnectedSignal() override { return m_connected; }
    P<ISignal> getDisconnectedSignal() override { return m_disconnected; }
    P<ISignal> getListeningSignal() override { return m_listening; }
    int32_t writeToAll(const void* source, int32_t count) override;
    void checkConnections() override;
    // An atomic store with no lock; the default interval is 1000 milliseconds.
    void setPollInterval(int32_t milliseconds) override { m_pollInterval = milliseconds; }
    String getPipePath() override;
    P<IPipeOutStream> getOutStream() override;
    void addListener(IPipeServerListener* listener) override;
    void addHeldListener(IPipeServerListener* listener) override;
    void removeListener(IPipeServerListener* listener) override;

private:
    // An entry keeps the raw listener pointer; held is a framework pointer, so an entry that fills
    // it also keeps the listener alive.
    struct ListenerEntry {
        IPipeServerListener* listener;
        P<IPipeServerListener> held;
    };
    // The kinds of event that notify passes to listeners, each with the client concerned.
    enum class Event { connected, disconnected, dataAvailable };

    void runListeningThread();
    void listenLoop(int listenFd);
    bool shutdownTimeReached();
    // The socket text of the access list; throws when it cannot be made.
    void checkSecurityDescriptor();
    P<CPipeClient> acceptConnection(int socketFd);
    void notify(Event event, IPipeClient* client);

    P<IThread> m_thread;
    P<IMutex> m_lock;
    P<ISignal> m_connected;
    P<ISignal> m_listening;
    P<ISignal> m_startFailed;
    P<ISignal> m_disconnected;
    P<ISignal> m_startDone;
    String m_name;
    std::atomic<int32_t> m_pollInterval{1000};
    P<COutStream> m_outStream;
    std::vector<P<CConnection>> m_connections;
    // Atomic so that one thread can store it while another reads it; it starts as -1 before any
    // descriptor is stored.
    std::atomic<int> m_stopEvent{-1};
    int64_t m_shutdownTime = 0;
    std::vector<ListenerEntry> m_listeners;
};

} // namespace peru::win32
