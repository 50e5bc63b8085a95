#pragma once
// An HTTP/1.1 request written to an output stream without blocking: the
// request line and the header block go out first, then the body bytes the
// caller hands in. Headers are sent in the order they were first set.
// Names, values, the method and the target are checked so that no text can
// end a line or the header block early.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "peru/IOutStream.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::net {

class CHTTPRequest {
public:
    // "GET" and "/" until set.
    CHTTPRequest();

    // The setters raise CInvalidArgError for a text that does not fit its
    // place, and CInvalidObjectStateError once the request has started.
    void setMethod(const String& method);
    // The origin form ("/path?query") or the absolute form of a URI.
    void setTarget(const IURI& target);
    // A name already set keeps its place and takes the new value.
    void setHeader(const String& name, const String& value);
    void setOutputStream(const P<IOutStream>& stream);

    // Sends what the stream takes now: first the rest of the request line
    // and header block, then body bytes. Returns the body bytes taken, 0
    // while the header block is still going out.
    int32_t writeBody(const void* data, int32_t count);
    // Sends what is left of the header block, as far as the stream takes it
    // now, and answers whether the header block and, with a Content-Length,
    // that many body bytes have been sent.
    bool isSent();

private:
    void requireNotStarted(const char* method) const;
    // True when the whole header block is out.
    bool sendHead();

    std::string m_method;
    std::string m_target;
    std::vector<std::pair<std::string, std::string>> m_headers;
    P<IOutStream> m_stream;
    std::string m_head;
    size_t m_headSent = 0;
    bool m_started = false;
    int64_t m_bodySent = 0;
    int64_t m_contentLength = -1;
};

} // namespace peru::net
