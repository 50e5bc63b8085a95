#pragma once
// An HTTP/1.1 response read from an input stream without blocking: first
// the status line and header fields, then the body, with the chunked
// transfer coding undone. Bad replies raise CStreamError: a stream that ends
// inside the header ("Incomplete HTTP Header\n" and what came), a header
// block above 64 KiB ("HTTP header too large"), a broken status line or
// Content-Length, or broken chunks ("Invalid chunked encoding").

#include <cstdint>
#include <memory>
#include <string>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::net {

class CChunkedDecoder;
struct HttpResponseHead;

class CHTTPResponse : public CObject {
public:
    explicit CHTTPResponse(const P<IInStream>& stream);
    ~CHTTPResponse() override;

    // Reads what has arrived of the header; true once it is complete.
    // Interim answers (1xx but 101) are passed over: the call that reads
    // one answers false.
    bool readHeader();
    bool isHeaderComplete() const { return m_head != nullptr; }

    // 0 and an empty reason until the header is complete.
    bool isSuccess() const;
    int32_t getStatusCode() const;
    String getReasonPhrase() const;
    // The value of the field (several fields of the name joined by ", "), or
    // null when the response has none.
    String getHeader(const String& name) const;

    // Body bytes that have arrived, at most count; 0 before the header is
    // complete, while nothing has arrived and after the end of the body.
    int32_t readBody(void* destination, int32_t count);
    // The stream has ended, the last chunk was read, or as many bytes as
    // "Content-Length" gives have arrived; bytes beyond those are not body.
    bool isBodyComplete();

private:
    enum class Framing { None, Length, Chunked, UntilClose };

    void startBody();
    int32_t takePending(void* destination, int32_t count);
    int32_t readChunked(uint8_t* destination, int32_t count);
    bool isStreamEnded();

    P<IInStream> m_stream;
    // Received bytes not taken yet: the header so far, then body bytes that
    // came with it.
    std::string m_pending;
    size_t m_pendingOffset = 0;
    size_t m_searchFrom = 0;
    std::unique_ptr<HttpResponseHead> m_head;
    Framing m_framing = Framing::None;
    int64_t m_lengthLeft = 0;
    std::unique_ptr<CChunkedDecoder> m_chunks;
    bool m_bodyComplete = false;
};

} // namespace peru::net
