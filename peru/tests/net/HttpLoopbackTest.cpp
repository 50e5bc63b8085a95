// HTTP requests and responses over real loopback connections to a scripted
// Python peer, one exchange per row, each bounded in time.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/net/CHTTPRequest.h"
#include "peru/net/CHTTPResponse.h"
#include "peru/net/CIPAddress.h"
#include "peru/net/CTCPAddress.h"
#include "peru/net/IConnectionManager.h"
#include "peru/net/win32/CSocketError.h"
#include "peru/win32/pathText.h"
#include "pythonTestSupport.h"

namespace peru::net {
namespace {

using test::PythonProcess;
using test::fromHex;
using test::toHex;

// Bound on every wait within one exchange: sending the request, reading the header and reading the
// body.
constexpr auto EXCHANGE_LIMIT = std::chrono::seconds(10);

std::string text(const String& string) {
    return peru::win32::toUtf8(string);
}

// The Python peer of one exchange.
class LoopbackPeer {
public:
    // The peer announces its port as its first output line, "PORT " and the number. Any other line
    // aborts with that line in the message.
    explicit LoopbackPeer(const std::string& exchangeJson)
        : m_python({HTTP_SERVER_SCRIPT}, exchangeJson) {
        const std::string line = m_python.readLine();
        if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("unexpected peer output: " + line);
        m_port = std::stoi(line.substr(5));
    }

    P<IConnection> connect() {
        P<CIPAddress> loopback = CIPAddress::parse(String("127.0.0.1"));
        P<CTCPAddress> address = createObject<CTCPAddress>(__FILE__, __LINE__, loopback, m_port);
        return getGlobalObject<IConnectionManager>()->openConnection(*address, 0, 1);
    }

    // The peer's next line is "REQUEST " and the received bytes as hex. The eight-character prefix
    // is cut and the rest decoded back to raw bytes.
    std::string recordedRequest() {
        const std::string line = m_python.readLine();
        if (line.rfind("REQUEST ", 0) != 0) throw std::runtime_error("unexpected peer output: " + line);
        return fromHex(line.substr(8));
    }

private:
    PythonProcess m_python;
    int m_port = 0;
};

// The reply travels as hex, so CR, LF, quotes and any byte need no JSON escaping. Segment and
// after are passed to the peer script as given.
std::string exchange(const std::string& reply, int segment, const char* after) {
    return std::string("{\"reply\":\"") + toHex(reply) + "\",\"segment\":" + std::to_string(segment) +
           ",\"after\":\"" + after + "\"}";
}

// Polls until the test's condition holds; fails the test after the limit.
template <class Condition>
bool pollUntil(Condition&& condition) {
    // Polls every millisecond and returns false once the limit passes. Callers turn that into an
    // assertion failure or an error text.
    const auto deadline = std::chrono::steady_clock::now() + EXCHANGE_LIMIT;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void sendRequest(CHTTPRequest& request, const std::string& body) {
    size_t sent = 0;
    ASSERT_TRUE(pollUntil([&] {
        // writeBody may take fewer bytes than offered, so the offset grows by what it returned and
        // the rest is offered on the next poll. With an empty body only isSent is awaited.
        if (sent < body.size()) sent += size_t(request.writeBody(body.data() + sent, int32_t(body.size() - sent)));
        return sent == body.size() && request.isSent();
    }));
}

// The fields a row compares; error stays empty unless a timeout or a CException ended the read.
struct Received {
    int32_t status = 0;
    std::string reason;
    std::string body;
    std::string error;
};

// Reads the whole response as the CD-database command does: the header,
// then what has arrived of the body, until the body is complete.
Received receive(const P<IInStream>& stream) {
    Received received;
    P<CHTTPResponse> response = createObject<CHTTPResponse>(__FILE__, __LINE__, stream);
    try {
        // readHeader is polled until it returns true, and only then are status and reason taken.
        if (!pollUntil([&] { return response->readHeader(); })) {
            received.error = "timeout in header";
            return received;
        }
        received.status = response->getStatusCode();
        received.reason = text(response->getReasonPhrase());
        // Each poll drains all that readBody has available before asking isBodyComplete, so the
        // body grows across polls as segments arrive.
        const bool complete = pollUntil([&] {
            char buffer[1024];
            int32_t count;
            while ((count = response->readBody(buffer, sizeof buffer)) > 0) received.body.append(buffer, size_t(count));
            return response->isBodyComplete();
        });
        if (!complete) received.error = "timeout in body";
    } catch (const CException& error) {
        received.error = text(error.getMessage());
    }
    return received;
}

struct ExchangeCase {
    const char* name;
    std::string reply;
    int segment;
    const char* after;
    Received expected;
};

// Chunk sizes are hex: 4 + 5 + E (14) gives 23 body bytes, and the 14-byte chunk holds CRLF pairs
// that are data, not framing. The extensions after a size, one with a quoted semicolon, and the
// trailers after the 0 chunk must all be skipped.
const std::string CHUNKED_REPLY =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
    "4;name=value\r\nWiki\r\n5 ; quoted=\"a;b\"\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n"
    "0\r\nExpires: never\r\nX-Trailer: 1\r\n\r\n";

std::vector<ExchangeCase> exchangeCases() {
    // Each row gives name, raw reply, segment, after, then the expected status, reason, body and
    // error. Seventeen hex digits exceed what 64 bits hold (sixteen), and two differing
    // Content-Length values are rejected rather than one being chosen.
    return {
        {"content length on a kept connection", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", 0, "keep",
         {200, "OK", "0123456789", ""}},
        {"bytes beyond content length are no body",
         "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbodyHTTP/1.1 200 OK\r\n", 0, "keep", {200, "OK", "body", ""}},
        {"chunked with extensions and trailers", CHUNKED_REPLY, 0, "keep", {200, "OK", "Wikipedia in\r\n\r\nchunks.", ""}},
        {"chunked one byte per segment", CHUNKED_REPLY, 1, "keep", {200, "OK", "Wikipedia in\r\n\r\nchunks.", ""}},
        {"delimited by the close", "HTTP/1.0 200 Fine\r\nServer: test\r\n\r\nuntil the end", 0, "close",
         {200, "Fine", "until the end", ""}},
        {"content length one byte per segment", "HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nhello", 1, "keep",
         {201, "Created", "hello", ""}},
        {"interim answer passed over", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0,
         "keep", {200, "OK", "ok", ""}},
        {"not found with its reason", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nno record", 0, "keep",
         {404, "Not Found", "no record", ""}},
        {"stream ends inside the header", "HTTP/1.1 200 OK\r\nContent-", 0, "close",
         {0, "", "", "Incomplete HTTP Header\nHTTP/1.1 200 OK\r\nContent-"}},
        {"header of 65 KiB", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(65 * 1024, 'a') + "\r\n\r\nbody", 0, "keep",
         {0, "", "", "HTTP header too large"}},
        {"chunk size of 17 digits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFF\r\nx", 0,
         "keep", {200, "OK", "", "Invalid chunked encoding"}},
        {"chunk-size line above 1 KiB",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + std::string(1100, 'e') + "\r\nx\r\n0\r\n\r\n", 0,
         "keep", {200, "OK", "", "Invalid chunked encoding"}},
        {"trailers above 64 KiB",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nX-T: " + std::string(65 * 1024, 't') +
             "\r\n\r\n",
         0, "keep", {200, "OK", "", "Invalid chunked encoding"}},
        {"two different content lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", 0,
         "keep", {0, "", "", "Invalid Content-Length"}},
        {"no status line", "SSH-2.0-OpenSSH\r\n\r\n", 0, "close", {0, "", "", "Invalid HTTP status line"}},
    };
}

TEST(HttpLoopback, ResponsesAsTheServerSentThem) {
    for (const ExchangeCase& c : exchangeCases()) {
        SCOPED_TRACE(c.name);
        // A fresh peer per row, since each peer serves one exchange.
        LoopbackPeer peer(exchange(c.reply, c.segment, c.after));
        P<IConnection> connection = peer.connect();
        CHTTPRequest request;
        request.setOutputStream(connection->getOutStream());
        // An empty request goes out first, and the peer's recorded copy is read and dropped, so
        // the response is read only after the peer has reported the request.
        sendRequest(request, "");
        peer.recordedRequest();
        const Received received = receive(connection->getInStream());
        EXPECT_EQ(received.error, c.expected.error);
        EXPECT_EQ(received.status, c.expected.status);
        EXPECT_EQ(received.reason, c.expected.reason);
        EXPECT_EQ(received.body, c.expected.body);
        connection->close();
    }
}

TEST(HttpLoopback, RequestAsTheServerRecordedIt) {
    LoopbackPeer peer(exchange("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0, "keep"));
    P<IConnection> connection = peer.connect();
    const std::string body = "cmd=cddb+query+1&hello=user+host+test+1.0&proto=6";
    CHTTPRequest request;
    request.setMethod(String("POST"));
    request.setTarget(CURI(String("/~cddb/cddb.cgi")));
    // Host is set twice. The expected text shows the second value replacing the first in its place
    // ahead of Content-Type, not added again at the end.
    request.setHeader(String("Host"), String("freedb.example:80"));
    request.setHeader(String("Content-Type"), String("application/x-www-form-urlencoded"));
    // Taken from the body's byte count, so it matches what sendRequest writes.
    request.setHeader(String("Content-Length"), String(std::to_string(body.size()).c_str()));
    request.setHeader(String("Connection"), String("close"));
    request.setHeader(String("Host"), String("freedb.example:8880"));
    request.setOutputStream(connection->getOutStream());
    sendRequest(request, body);
    EXPECT_EQ(peer.recordedRequest(),
              "POST /~cddb/cddb.cgi HTTP/1.1\r\n"
              "Host: freedb.example:8880\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: " + std::to_string(body.size()) + "\r\n"
              "Connection: close\r\n\r\n" + body);
    const Received received = receive(connection->getInStream());
    EXPECT_EQ(received.body, "ok");
}

TEST(HttpLoopback, PeerClosingWhileTenMiBGoOutIsASocketError) {
    // The peer gets resetAfter instead of a reply. The body of 10 × 1024 × 1024 = 10485760 bytes
    // matches the declared Content-Length.
    LoopbackPeer peer("{\"resetAfter\": 65536}");
    P<IConnection> connection = peer.connect();
    CHTTPRequest request;
    request.setMethod(String("PUT"));
    request.setHeader(String("Content-Length"), String("10485760"));
    request.setOutputStream(connection->getOutStream());
    const std::string body(10 * 1024 * 1024, 'x');
    size_t sent = 0;
    bool socketError = false;
    // Writing goes on until a CSocketError is thrown or the whole body is taken. The test expects
    // the error, with a non-empty message, before all bytes are sent.
    const bool ended = pollUntil([&] {
        try {
            sent += size_t(request.writeBody(body.data() + sent, int32_t(body.size() - sent)));
        } catch (const win32::CSocketError& error) {
            socketError = true;
            EXPECT_FALSE(text(error.getMessage()).empty());
        }
        return socketError || sent == body.size();
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(socketError);
    EXPECT_LT(sent, body.size());
}

} // namespace
} // namespace peru::net
