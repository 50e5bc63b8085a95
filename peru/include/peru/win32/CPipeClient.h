#pragma once
// One end of a pipe: a sequenced-packet socket in the user's private pipe
// folder. Each message is received whole into a buffer, so a read may take
// part of a message and leave the rest for getAvailable and the next read.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "peru/CObject.h"
#include "peru/IPipeClient.h"
#include "peru/String.h"

namespace peru::win32 {

class CPipeClient : public CObject, public IPipeClient {
public:
    class CInStream : public CObject, public IPipeInStream {
    public:
        explicit CInStream(CPipeClient* client) : m_client(client) {}
        void detach() { m_client = nullptr; }
        int64_t getPosition() override { return -1; }
        int64_t getSize() override { return -1; }
        bool isClosed() override;
        void close() override;
        P<IURI> getURI() override { return nullptr; }
        void read(void* destination, int32_t count) override;
        int32_t readSome(void* destination, int32_t count) override;
        int32_t readImmediate(void* destination, int32_t count) override;
        void skip(int32_t) override {}
        int32_t skipSome(int32_t) override { return 0; }
        int32_t skipImmediate(int32_t) override { return 0; }
        bool isEndOfStream() override { return false; }
        void abortRead(P<IThread>) override {}
        int32_t getAvailable() override;

    private:
        CPipeClient& client();
        std::atomic<CPipeClient*> m_client;
    };

    class COutStream : public CObject, public IPipeOutStream {
    public:
        explicit COutStream(CPipeClient* client) : m_client(client) {}
        void detach() { m_client = nullptr; }
        int64_t getPosition() override { return -1; }
        int64_t getSize() override { return -1; }
        bool isClosed() override;
        void close() override;
        P<IURI> getURI() override { return nullptr; }
        void write(const void* source, int32_t count) override;
        int32_t writeSome(const void* source, int32_t count) override;
        void flush() override {}

    private:
        CPipeClient& client();
        std::atomic<CPipeClient*> m_client;
    };

    // A client that connects to the named pipe.
    explicit CPipeClient(const String& name);
    // A client over a connection a server accepted; it owns the socket.
    explicit CPipeClient(int acceptedSocket);
    ~CPipeClient() override;
    CPipeClient(const CPipeClient&) = delete;
    CPipeClient& operator=(const CPipeClient&) = delete;

    bool connect() override;
    bool close() override;
    bool isConnected() override;
    bool write(const void* source, int32_t count) override;
    bool writeByte(uint8_t value) override;
    bool read(void* destination, int32_t count) override;
    int32_t getAvailable() override;
    P<IPipeInStream> getInStream() override;
    P<IPipeOutStream> getOutStream() override;
    P<IBase> getAttachment() override;
    void setAttachment(P<IBase> attachment) override;

private:
    void receiveMessage(int socketFd);
    int requireSocket() const;

    std::atomic<int> m_socket{-1};
    String m_name;
    P<CInStream> m_inStream;
    P<COutStream> m_outStream;
    P<IBase> m_attachment;
    std::mutex m_attachmentLock;
    std::mutex m_bufferLock;
    // The message being read and how much of it was taken.
    std::vector<uint8_t> m_message;
    size_t m_messageOffset = 0;
};

} // namespace peru::win32
