/*
 * Builds an HTTP/1.1 request head from a method, a target and headers, and sends it and the body
 * over an output stream that may take only part of a write. Setters check their input and may be
 * called only before sending starts. The first send fixes the head text, and later calls resume
 * where the last partial write stopped. A parsed Content-Length tells isSent how many body bytes
 * to wait for.
 */
#include "peru/net/CHTTPRequest.h"

#include <cstring>

#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/win32/pathText.h"
#include "httpText.h"

namespace peru::net {

namespace {

[[noreturn]] void throwInvalid(const char* method, const char* argument) {
    throw CInvalidArgError(String(method), String(argument), nullptr, &typeid(CHTTPRequest));
}

bool isTargetText(const std::string& text) {
    if (text.empty()) return false;
    for (const unsigned char c : text) {
        // Rejects blanks, control bytes and non-ASCII bytes, so the target cannot split the
        // request line.
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

// Field values may hold blanks, tabs and any byte from 0x21 on, but no
// other control character: CR or LF would end the line.
bool isFieldValue(const std::string& text) {
    for (const unsigned char c : text) {
        if (c == '\t') continue;
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

} // namespace

CHTTPRequest::CHTTPRequest() : m_method("GET"), m_target("/") {}

void CHTTPRequest::requireNotStarted(const char* method) const {
    if (!m_started) return;
    throw CInvalidObjectStateError(String(method) + ": the request is being sent", nullptr,
                                   &typeid(CHTTPRequest));
}

void CHTTPRequest::setMethod(const String& method) {
    requireNotStarted("setMethod");
    const std::string text = peru::win32::toUtf8(method);
    if (!isHttpToken(text)) throwInvalid("setMethod", "method");
    m_method = text;
}

void CHTTPRequest::setTarget(const IURI& target) {
    requireNotStarted("setTarget");
    const std::string text = peru::win32::toUtf8(target.toASCIIString());
    if (!isTargetText(text)) throwInvalid("setTarget", "target");
    m_target = text;
}

void CHTTPRequest::setHeader(const String& name, const String& value) {
    requireNotStarted("setHeader");
    const std::string nameText = peru::win32::toUtf8(name);
    const std::string valueText = peru::win32::toUtf8(value);
    if (!isHttpToken(nameText)) throwInvalid("setHeader", "name");
    if (!isFieldValue(valueText)) throwInvalid("setHeader", "value");
    // Content-Length is also kept as a number; a value that does not parse leaves -1, and isSent
    // then waits for no body bytes.
    if (equalsIgnoreAsciiCase(nameText, "Content-Length")) {
        int64_t length = -1;
        m_contentLength = parseContentLength(valueText, length) ? length : -1;
    }
    // Names compare without regard to ASCII case; setting an existing name replaces its value in
    // place, keeping the first spelling and position.
    for (auto& header : m_headers) {
        if (!equalsIgnoreAsciiCase(header.first, nameText)) continue;
        header.second = valueText;
        return;
    }
    m_headers.emplace_back(nameText, valueText);
}

void CHTTPRequest::setOutputStream(const P<IOutStream>& stream) {
    requireNotStarted("setOutputStream");
    m_stream = stream;
}

bool CHTTPRequest::sendHead() {
    if (!m_stream) {
        throw CInvalidObjectStateError(String("the request has no output stream"), nullptr, &typeid(CHTTPRequest));
    }
    // The head is built once; m_started also makes every later setter throw.
    if (!m_started) {
        m_started = true;
        m_head = m_method + " " + m_target + " HTTP/1.1\r\n";
        for (const auto& header : m_headers) m_head += header.first + ": " + header.second + "\r\n";
        m_head += "\r\n";
    }
    while (m_headSent < m_head.size()) {
        const size_t left = m_head.size() - m_headSent;
        // writeSome takes an int32_t count, so a longer head goes out in parts of at most
        // INT32_MAX bytes.
        const int32_t part = left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
        const int32_t sent = m_stream->writeSome(m_head.data() + m_headSent, part);
        // Zero or less means the stream takes nothing now; a later call resumes at m_headSent.
        if (sent <= 0) return false;
        m_headSent += static_cast<size_t>(sent);
    }
    return true;
}

int32_t CHTTPRequest::writeBody(const void* data, int32_t count) {
    // Body bytes go out only after the whole head has been sent.
    if (!sendHead() || count <= 0) return 0;
    const int32_t sent = m_stream->writeSome(data, count);
    if (sent > 0) m_bodySent += sent;
    return sent > 0 ? sent : 0;
}

bool CHTTPRequest::isSent() {
    if (!m_stream || !sendHead()) return false;
    // With no usable Content-Length the request counts as sent once its head is; with a length of
    // 10 and 6 body bytes sent, it is not yet sent.
    return m_contentLength < 0 || m_bodySent >= m_contentLength;
}

} // namespace peru::net
