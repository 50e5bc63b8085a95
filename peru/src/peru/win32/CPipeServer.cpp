/*
 * Server end of a named pipe on local sockets. start runs a listening thread that accepts
 * connections, wraps each accepted socket in a CPipeClient kept in m_connections, checks the
 * connections on every poll pass and tells listeners of connects, disconnects and waiting data.
 * stop wakes that thread through an eventfd, joins it and drops the connections; waitForClient
 * instead accepts a single client on the calling thread. m_lock guards the connection list, the
 * listeners and the shutdown time, and the signals let other threads wait for listening, a
 * connection, a disconnect or the outcome of start.
 */
#include "peru/win32/CPipeServer.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMutexLock.h"
#include "peru/IThreadManager.h"
#include "peru/ISignalFactory.h"
#include "peru/createObject.h"
#include "peru/win32/pipeSecurity.h"
#include "pipeSockets.h"

namespace peru::win32 {

namespace {

// Connection numbers run across all servers of the process.
std::atomic<int32_t> nextConnectionNumber{1};

int64_t tickCount32() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    return static_cast<int64_t>(static_cast<uint32_t>(milliseconds));
}

[[noreturn]] void throwNoClients() {
    throw CException("Error write to server clients. No clients connected.", null);
}

} // namespace

void CPipeServer::COutStream::write(const void* source, int32_t count) {
    CPipeServer* server = m_server;
    // A detached stream has no server and reports that no clients are connected.
    if (!server) throwNoClients();
    server->writeToAll(source, count);
}

int32_t CPipeServer::COutStream::writeSome(const void* source, int32_t count) {
    write(source, count);
    return count;
}

CPipeServer::CPipeServer(const String& name)
    : m_lock(createMutex()),
      m_connected(createSignal()),
      m_listening(createSignal()),
      m_startFailed(createSignal()),
      m_disconnected(createSignal()),
      m_startDone(createSignal()),
      m_name(name),
      m_outStream(createObject<COutStream>(__FILE__, __LINE__, this)) {}

CPipeServer::~CPipeServer() {
    // Detaching first makes a stream still held elsewhere fail rather than reach a destroyed
    // server.
    m_outStream->detach();
    if (m_thread) stop();
}

void CPipeServer::checkSecurityDescriptor() {
    // The text only documents the intent here: access is narrowed to the
    // owner by the socket's folder, mode and peer check.
    if (buildPipeSecurityText(getPipeServerAccessEntries()).size() <= 2)
        throw CException("Could not create DACL for Pipe Server", null);
}

void CPipeServer::start() {
    // A running server is left alone. Every signal is cleared so waiters see only this start.
    if (m_thread) return;
    m_listening->reset();
    m_startFailed->reset();
    m_connected->reset();
    m_disconnected->reset();
    m_startDone->reset();
    m_stopEvent = ::eventfd(0, EFD_CLOEXEC);
    if (m_stopEvent < 0) throw CException("Error starting Pipe Server", null);
    // The thread does not hold the server: the destructor stops it first.
    m_thread = getGlobalObject<IThreadManager>()->createThread(
        CRunCallback(static_cast<IPipeServer*>(this), false, [this]() { runListeningThread(); }));
    // Waits up to 5000 ms for the thread's verdict. If that wait runs out without a failure, start
    // returns as if it succeeded.
    m_startDone->wait(5000);
    if (m_startFailed->isSet()) {
        stop();
        throw CException("Error starting Pipe Server", null);
    }
}

void CPipeServer::runListeningThread() {
    // Any failure before listening sets both startFailed and startDone, so start stops waiting and
    // throws.
    m_listening->reset();
    try {
        checkSecurityDescriptor();
        std::string path = getPipeSocketPath(m_name);
        int listenFd = path.empty() ? -1 : listenPipeSocket(path);
        if (listenFd < 0) {
            m_startFailed->set();
            m_startDone->set();
            return;
        }
        ::fcntl(listenFd, F_SETFL, ::fcntl(listenFd, F_GETFL) | O_NONBLOCK);
        // The listener was just made non-blocking, so an accept after poll cannot block. Only now
        // does start learn that it succeeded.
        m_startDone->set();
        m_listening->set();
        try {
            listenLoop(listenFd);
        } catch (...) {
            // A failing listener ends the thread; the socket must still go.
        }
        closePipeListener(listenFd, path);
    } catch (...) {
        m_startFailed->set();
        m_startDone->set();
    }
    m_listening->reset();
}

void CPipeServer::listenLoop(int listenFd) {
    // Each pass first checks connections, then waits up to m_pollInterval ms for a connection or
    // the stop event. A timeout or EINTR just starts the next pass, and any other poll error ends
    // the loop; the stop event wins over a connection pending in the same pass.
    for (;;) {
        checkConnections();
        pollfd waits[2] = {{listenFd, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        int result = ::poll(waits, 2, m_pollInterval);
        if (shutdownTimeReached()) return;
        if (result < 0 && errno != EINTR) return;
        if (result <= 0) continue;
        if (waits[1].revents) return;
        if (waits[0].revents & POLLIN) {
            int fd = acceptPipeSocket(listenFd);
            // A negative accept result is skipped. Each accepted connection sets m_connected.
            if (fd >= 0) {
                acceptConnection(fd);
                m_connected->set();
            }
        }
    }
}

bool CPipeServer::shutdownTimeReached() {
    CMutexLock guard(m_lock);
    // A zero or negative shutdown time never ends the loop. Any other value is compared with the
    // 32-bit tick.
    return m_shutdownTime > 0 && m_shutdownTime > tickCount32();
}

void CPipeServer::setShutdownTime(int64_t time) {
    CMutexLock guard(m_lock);
    m_shutdownTime = time;
}

P<IPipeClient> CPipeServer::waitForClient(IPipeCreatedListener* listener) {
    // Opens its own listener for exactly one client, and the listener callback may decline it. The
    // listening socket is closed on every path, including when the callback throws, and refused
    // peers are skipped by accepting again.
    m_listening->reset();
    checkSecurityDescriptor();
    std::string path = getPipeSocketPath(m_name);
    int listenFd = path.empty() ? -1 : listenPipeSocket(path);
    if (listenFd < 0) return nullptr;
    m_listening->set();
    bool wanted;
    try {
        wanted = !listener || listener->onPipeCreated();
    } catch (...) {
        m_listening->reset();
        closePipeListener(listenFd, path);
        throw;
    }
    int fd = -1;
    if (wanted) {
        do {
            fd = acceptPipeSocket(listenFd);
        } while (fd == pipeRefusedPeer);
    }
    m_listening->reset();
    closePipeListener(listenFd, path);
    if (fd < 0) return nullptr;
    return acceptConnection(fd);
}

P<CPipeClient> CPipeServer::acceptConnection(int socketFd) {
    // Runs under m_lock, so the new entry, its process-wide number and the connected notice stay
    // in step with checkConnections.
    CMutexLock guard(m_lock);
    P<CPipeClient> client = createObject<CPipeClient>(__FILE__, __LINE__, socketFd);
    m_connections.push_back(
        createObject<CConnection>(__FILE__, __LINE__, socketFd, nextConnectionNumber.fetch_add(1), client));
    notify(Event::connected, client);
    return client;
}

void CPipeServer::stop() {
    // Writing to the eventfd wakes the poll. The thread is joined before the descriptor is closed,
    // and clearing m_thread lets start run again.
    int stopEvent = m_stopEvent;
    if (stopEvent >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = ::write(stopEvent, &one, sizeof(one));
    }
    if (m_thread) m_thread->join(0);
    {
        CMutexLock guard(m_lock);
        m_connections.clear();
    }
    if (stopEvent >= 0) {
        m_stopEvent = -1;
        ::close(stopEvent);
    }
    m_thread = nullptr;
}

bool CPipeServer::isStarted() { return m_thread != nullptr; }

int32_t CPipeServer::getConnectionCount() {
    CMutexLock guard(m_lock);
    return static_cast<int32_t>(m_connections.size());
}

P<IPipeClient> CPipeServer::getConnection(int32_t index) {
    CMutexLock guard(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_connections.size())
        throw CInvalidArgError("getConnection", "index", this);
    return m_connections[static_cast<size_t>(index)]->client;
}

void CPipeServer::checkConnections() {
    bool lost = false;
    {
        CMutexLock guard(m_lock);
        // Walks from the newest connection and handles at most one per pass. The first connection
        // found gone is removed and reported, or the first one with waiting data ends the walk;
        // the disconnect signal is set only after m_lock is released.
        for (size_t i = m_connections.size(); i-- > 0;) {
            P<CConnection> connection = m_connections[i];
            CPipeClient* client = connection->client;
            if (!client->isConnected()) {
                notify(Event::disconnected, client);
                m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(i));
                lost = true;
                break;
            }
            int32_t available = 0;
            try {
                available = client->getAvailable();
            } catch (const CException&) {
                // Closed by its owner since the probe; the next pass sees it.
            }
            if (available > 0) {
                // A client that has an attachment gets no dataAvailable notice.
                if (!client->getAttachment()) notify(Event::dataAvailable, client);
                break;
            }
        }
    }
    if (lost) m_disconnected->set();
}

int32_t CPipeServer::writeToAll(const void* source, int32_t count) {
    CMutexLock guard(m_lock);
    if (m_connections.empty()) throwNoClients();
    // Writes to every connection still connected but counts all of them. With three connections
    // and one dropped, two get the data and 3 is returned.
    std::vector<P<CConnection>> connections = m_connections;
    for (const P<CConnection>& connection : connections)
        if (connection->client->isConnected()) connection->client->write(source, count);
    return static_cast<int32_t>(connections.size());
}

// Returns Windows pipe-name text; the socket itself is located through getPipeSocketPath.
String CPipeServer::getPipePath() { return String("\\\\.\\pipe\\") + m_name; }

P<IPipeOutStream> CPipeServer::getOutStream() {
    CMutexLock guard(m_lock);
    // No stream is handed out while no client is connected.
    if (m_connections.empty()) return nullptr;
    return m_outStream;
}

void CPipeServer::addListener(IPipeServerListener* listener) {
    if (!listener) return;
    CMutexLock guard(m_lock);
    // A plain listener is not held, while addHeldListener also keeps a reference. The same
    // listener may be added twice.
    m_listeners.push_back({listener, nullptr});
}

void CPipeServer::addHeldListener(IPipeServerListener* listener) {
    if (!listener) return;
    CMutexLock guard(m_lock);
    m_listeners.push_back({listener, P<IPipeServerListener>(listener)});
}

void CPipeServer::removeListener(IPipeServerListener* listener) {
    // Declared before the guard, so the held reference is dropped after m_lock is released. Only
    // the first matching entry is removed.
    P<IPipeServerListener> released;
    CMutexLock guard(m_lock);
    for (auto entry = m_listeners.begin(); entry != m_listeners.end(); ++entry) {
        if (entry->listener == listener) {
            released = entry->held;
            m_listeners.erase(entry);
            return;
        }
    }
}

void CPipeServer::notify(Event event, IPipeClient* client) {
    CMutexLock guard(m_lock);
    // A listener may add or remove listeners while it is called.
    std::vector<ListenerEntry> listeners = m_listeners;
    IBase* server = static_cast<IPipeServer*>(this);
    // Listeners are called newest first, each kept alive by a P for its call, all while m_lock is
    // held.
    for (size_t i = listeners.size(); i-- > 0;) {
        P<IPipeServerListener> listener(listeners[i].listener);
        switch (event) {
        case Event::connected: listener->onClientConnected(server, client); break;
        case Event::disconnected: listener->onClientDisconnected(server, client); break;
        case Event::dataAvailable: listener->onDataAvailable(server, client); break;
        }
    }
}

} // namespace peru::win32
