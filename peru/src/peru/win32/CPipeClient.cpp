/*
 * Client end of a named pipe built on a local socket, either connected by name or wrapping a
 * socket the server accepted. Reads take whole messages into m_message and hand them out from
 * m_messageOffset, so one read may span several messages and leftovers wait for the next call.
 * Writes send chunks of at most pipeMessageLimit bytes. m_socket is atomic and m_bufferLock guards
 * the buffer, so close may run while another thread reads; the two stream objects forward here
 * until the destructor detaches them.
 */
#include "peru/win32/CPipeClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "peru/CException.h"
#include "peru/CFinishedError.h"
#include "peru/createObject.h"
#include "peru/win32/win32Errors.h"
#include "pipeSockets.h"

namespace peru::win32 {

namespace {

[[noreturn]] void throwInvalidHandle() { throw CException("Invalid pipe handle", null); }

[[noreturn]] void throwWriteError() { throw CException("Error write data to pipe", null); }

[[noreturn]] void throwReadError(int errorNumber) {
    // A reset or broken peer counts as the ordinary end of the pipe, not as an error.
    if (errorNumber == EPIPE || errorNumber == ECONNRESET) throw CFinishedError("Pipe was closed");
    throw CException(String("Error read data from pipe: ") + getSystemErrorText(win32ErrorFromErrno(errorNumber)),
                     null);
}

// False when the peer has gone (or the socket is broken); true when data
// waits or the pipe is merely empty.
bool probe(int fd) {
    char byte;
    ssize_t result;
    do {
        result = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (result < 0 && errno == EINTR);
    // A zero result is the peer's orderly shutdown and also reports false.
    return result > 0 || (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

ssize_t peekMessageLength(int fd, int flags) {
    ssize_t result;
    do {
        // Nothing is consumed. The result is taken as the size of the next queued message, with 0
        // meaning the peer closed and a negative value an error.
        result = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | flags);
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

CPipeClient::CPipeClient(const String& name)
    : m_name(name),
      m_inStream(createObject<CInStream>(__FILE__, __LINE__, this)),
      m_outStream(createObject<COutStream>(__FILE__, __LINE__, this)) {}

CPipeClient::CPipeClient(int acceptedSocket)
    : m_socket(acceptedSocket),
      m_name(null),
      m_inStream(createObject<CInStream>(__FILE__, __LINE__, this)),
      m_outStream(createObject<COutStream>(__FILE__, __LINE__, this)) {}

CPipeClient::~CPipeClient() {
    // Streams handed out may outlive us; they then act as closed.
    m_inStream->detach();
    m_outStream->detach();
    close();
}

bool CPipeClient::connect() {
    if (m_socket >= 0) return true;
    std::string path = getPipeSocketPath(m_name);
    if (path.empty()) return false;
    int fd = connectPipeSocket(path);
    if (fd < 0) return false;
    int expected = -1;
    // If another thread connected first, its socket is kept and this one is closed; the call still
    // reports success.
    if (!m_socket.compare_exchange_strong(expected, fd)) ::close(fd);
    return true;
}

bool CPipeClient::close() {
    // The exchange lets only one caller get the descriptor, so repeated or concurrent close calls
    // shut it down once.
    int fd = m_socket.exchange(-1);
    if (fd >= 0) {
        // Wakes a reader blocked on this end before the descriptor goes.
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    std::lock_guard<std::mutex> guard(m_bufferLock);
    // Dropping buffered data keeps a later reconnect from returning bytes of the old connection.
    m_message.clear();
    m_messageOffset = 0;
    return true;
}

bool CPipeClient::isConnected() {
    int fd = m_socket;
    if (fd < 0) return false;
    if (probe(fd)) return true;
    // A failed probe closes the client as a side effect.
    close();
    return false;
}

int CPipeClient::requireSocket() const {
    int fd = m_socket;
    if (fd < 0) throwInvalidHandle();
    return fd;
}

bool CPipeClient::write(const void* source, int32_t count) {
    int fd = requireSocket();
    if (count < 0 || (count > 0 && !source)) throwWriteError();
    const char* bytes = static_cast<const char*>(source);
    while (count > 0) {
        // Each chunk is one send. With a limit of 4, ten bytes go as 4, 4 and 2, and a short send
        // of any chunk throws.
        int32_t chunk = std::min(count, pipeMessageLimit);
        ssize_t sent;
        do {
            // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE.
            sent = ::send(fd, bytes, static_cast<size_t>(chunk), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent != chunk) throwWriteError();
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

bool CPipeClient::writeByte(uint8_t value) {
    int fd = requireSocket();
    ssize_t sent;
    do {
        sent = ::send(fd, &value, 1, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // Unlike write, a failure here returns false instead of throwing.
    return sent == 1;
}

void CPipeClient::receiveMessage(int fd) {
    // The length comes first, so the whole message lands in the buffer and
    // nothing of it is cut off by a short read.
    ssize_t length = peekMessageLength(fd, 0);
    if (length == 0) throw CFinishedError("Pipe was closed");
    if (length < 0) throwReadError(errno);
    std::lock_guard<std::mutex> guard(m_bufferLock);
    // The buffer is sized to the peeked length and the offset restarts. The final resize keeps
    // only what recv delivered.
    m_message.resize(static_cast<size_t>(length));
    m_messageOffset = 0;
    ssize_t received;
    do {
        received = ::recv(fd, m_message.data(), m_message.size(), MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received == 0) {
        m_message.clear();
        throw CFinishedError("Pipe was closed");
    }
    if (received < 0) {
        int errorNumber = errno;
        m_message.clear();
        throwReadError(errorNumber);
    }
    m_message.resize(static_cast<size_t>(received));
}

bool CPipeClient::read(void* destination, int32_t count) {
    int fd = requireSocket();
    {
        std::lock_guard<std::mutex> guard(m_bufferLock);
        // With nothing buffered and the peer gone, the read fails before any argument check.
        if (m_messageOffset >= m_message.size() && !probe(fd)) throwInvalidHandle();
    }
    if (count > 0 && !destination) throw CException("Error read data from pipe: no buffer", null);
    uint8_t* target = static_cast<uint8_t*>(destination);
    while (count > 0) {
        bool empty;
        {
            std::lock_guard<std::mutex> guard(m_bufferLock);
            empty = m_messageOffset >= m_message.size();
        }
        // Refills only when the buffer is spent, then copies as much as the current message holds.
        if (empty) receiveMessage(fd);
        std::lock_guard<std::mutex> guard(m_bufferLock);
        size_t taken = std::min(m_message.size() - m_messageOffset, static_cast<size_t>(count));
        std::memcpy(target, m_message.data() + m_messageOffset, taken);
        m_messageOffset += taken;
        target += taken;
        count -= static_cast<int32_t>(taken);
    }
    return true;
}

int32_t CPipeClient::getAvailable() {
    int fd = requireSocket();
    {
        std::lock_guard<std::mutex> guard(m_bufferLock);
        // Bytes left in the buffer come first. Otherwise the next pending message's size is peeked
        // without waiting, giving 0 for none or an error.
        if (m_messageOffset < m_message.size()) return static_cast<int32_t>(m_message.size() - m_messageOffset);
    }
    ssize_t length = peekMessageLength(fd, MSG_DONTWAIT);
    return length > 0 ? static_cast<int32_t>(length) : 0;
}

P<IPipeInStream> CPipeClient::getInStream() {
    // Streams are handed out only while a socket is open.
    if (m_socket < 0) return nullptr;
    return m_inStream;
}

P<IPipeOutStream> CPipeClient::getOutStream() {
    if (m_socket < 0) return nullptr;
    return m_outStream;
}

P<IBase> CPipeClient::getAttachment() {
    std::lock_guard<std::mutex> guard(m_attachmentLock);
    return m_attachment;
}

void CPipeClient::setAttachment(P<IBase> attachment) {
    // The old attachment is held past the lock, so its release runs after the mutex is unlocked.
    P<IBase> previous;
    {
        std::lock_guard<std::mutex> guard(m_attachmentLock);
        previous = m_attachment;
        m_attachment = attachment;
    }
}

} // namespace peru::win32
