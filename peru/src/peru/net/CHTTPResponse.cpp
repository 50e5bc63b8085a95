/*
 * Reads an HTTP response from an input stream whose reads return only what is already available.
 * readHeader gathers bytes in m_pending until the blank line ending the head, skips interim 1xx
 * answers, then chooses how the body is framed: none, a Content-Length count, chunked, or until
 * the stream ends. readBody first hands out bytes already read past the head, then reads more from
 * the stream. Both return early when the stream has nothing yet, so callers poll.
 */
#include "peru/net/CHTTPResponse.h"

#include <algorithm>
#include <cstring>

#include "peru/CStreamError.h"
#include "peru/stringConv.h"
#include "peru/win32/pathText.h"
#include "CChunkedDecoder.h"
#include "httpText.h"

namespace peru::net {

namespace {

constexpr int32_t READ_SIZE = 16 * 1024;

// 1xx answers other than 101 are skipped as interim; a 101 is kept as the final head.
bool isInterim(int32_t statusCode) { return statusCode >= 100 && statusCode < 200 && statusCode != 101; }

bool hasNoBody(int32_t statusCode) { return statusCode == 204 || statusCode == 304; }

// The last transfer coding of a Transfer-Encoding value is "chunked".
bool endsWithChunked(const std::string& value) {
    size_t end = value.size();
    while (end > 0 && (value[end - 1] == ' ' || value[end - 1] == '\t')) --end;
    // The comma is searched only within the trimmed part; for 'gzip, chunked ' the trailing blank
    // is dropped, the comma is at 4, and begin moves past the blank to 'chunked', which matches.
    const size_t comma = value.rfind(',', end == 0 ? 0 : end - 1);
    size_t begin = comma == std::string::npos ? 0 : comma + 1;
    while (begin < end && (value[begin] == ' ' || value[begin] == '\t')) ++begin;
    return equalsIgnoreAsciiCase(std::string_view(value).substr(begin, end - begin), "chunked");
}

// Header bytes become text as Latin-1, one character per byte.
String latin1Text(const std::string& bytes) {
    return stringFromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

CHTTPResponse::CHTTPResponse(const P<IInStream>& stream) : m_stream(stream) {}

CHTTPResponse::~CHTTPResponse() = default;

bool CHTTPResponse::readHeader() {
    while (!m_head) {
        const size_t end = findHeaderEnd(m_pending, m_searchFrom);
        if (end != std::string::npos) {
            // The limit applies to a head whose end was found, not only to data still waiting for
            // its end.
            if (end > MAX_HTTP_HEADER_BYTES) throw CStreamError(String("HTTP header too large"));
            auto head = std::make_unique<HttpResponseHead>(parseResponseHead(std::string_view(m_pending).substr(0, end)));
            // Only the head is removed; bytes after it stay in m_pending as the start of the body
            // or of the next answer.
            m_pending.erase(0, end);
            m_searchFrom = 0;
            // The final answer follows; the caller asks again for it.
            if (isInterim(head->statusCode)) return false;
            m_head = std::move(head);
            startBody();
            return true;
        }
        if (m_pending.size() > MAX_HTTP_HEADER_BYTES) throw CStreamError(String("HTTP header too large"));
        // An end found later starts with a line end among the new bytes or
        // the last two received.
        m_searchFrom = m_pending.size() < 2 ? 0 : m_pending.size() - 2;
        const size_t old = m_pending.size();
        // Grows the buffer by a full read, then shrinks it to what arrived, so no separate read
        // buffer is needed.
        m_pending.resize(old + READ_SIZE);
        const int32_t received = m_stream->readImmediate(m_pending.data() + old, READ_SIZE);
        m_pending.resize(old + static_cast<size_t>(std::max(received, 0)));
        if (received > 0) continue;
        if (m_stream->isEndOfStream()) {
            throw CStreamError(String("Incomplete HTTP Header\n") + latin1Text(m_pending));
        }
        // Nothing is available yet and the stream has not ended; the caller tries again later.
        return false;
    }
    return true;
}

void CHTTPResponse::startBody() {
    std::string value;
    // 204 and 304 answers have no body, whatever their fields say.
    if (hasNoBody(m_head->statusCode)) {
        m_framing = Framing::None;
        m_bodyComplete = true;
    } else if (m_head->getField("Transfer-Encoding", value)) {
        m_framing = endsWithChunked(value) ? Framing::Chunked : Framing::UntilClose;
    } else if (m_head->getField("Content-Length", value)) {
        // parseContentLength also accepts a list of equal values such as '5, 5'.
        if (!parseContentLength(value, m_lengthLeft)) throw CStreamError(String("Invalid Content-Length"));
        m_framing = Framing::Length;
        m_bodyComplete = m_lengthLeft == 0;
    } else {
        m_framing = Framing::UntilClose;
    }
    if (m_framing == Framing::Chunked) m_chunks = std::make_unique<CChunkedDecoder>();
}

bool CHTTPResponse::isSuccess() const {
    const int32_t status = getStatusCode();
    return status >= 200 && status <= 299;
}

int32_t CHTTPResponse::getStatusCode() const {
    return m_head ? m_head->statusCode : 0;
}

String CHTTPResponse::getReasonPhrase() const {
    return m_head ? latin1Text(m_head->reasonPhrase) : String();
}

String CHTTPResponse::getHeader(const String& name) const {
    std::string value;
    if (!m_head || !m_head->getField(peru::win32::toUtf8(name), value)) return null;
    return latin1Text(value);
}

int32_t CHTTPResponse::takePending(void* destination, int32_t count) {
    // m_pendingOffset marks the bytes already handed out, so they are not shifted on each read;
    // the buffer is cleared once all of it is used.
    const size_t available = m_pending.size() - m_pendingOffset;
    const size_t taken = std::min(available, static_cast<size_t>(count));
    std::memcpy(destination, m_pending.data() + m_pendingOffset, taken);
    m_pendingOffset += taken;
    if (m_pendingOffset == m_pending.size()) {
        m_pending.clear();
        m_pendingOffset = 0;
    }
    return static_cast<int32_t>(taken);
}

// Feeds buffered bytes through the decoder first. With none left, it reads chunk data straight
// into the caller's buffer when inside a chunk, and otherwise refills m_pending with the next
// coded bytes. It stops once count bytes are produced, the last chunk and its trailers are read,
// or the stream has nothing.
int32_t CHTTPResponse::readChunked(uint8_t* destination, int32_t count) {
    int32_t produced = 0;
    while (produced < count && !m_chunks->isDone()) {
        const size_t available = m_pending.size() - m_pendingOffset;
        if (available > 0) {
            const auto* input = reinterpret_cast<const uint8_t*>(m_pending.data()) + m_pendingOffset;
            const CChunkedDecoder::Step step =
                m_chunks->decode(input, available, destination + produced, static_cast<size_t>(count - produced));
            m_pendingOffset += step.consumed;
            produced += static_cast<int32_t>(step.produced);
            if (m_pendingOffset == m_pending.size()) {
                m_pending.clear();
                m_pendingOffset = 0;
            }
            continue;
        }
        // Chunk data goes straight to the caller; the coding around it
        // passes through the decoder.
        const int64_t dataLeft = m_chunks->getDataLeft();
        if (dataLeft > 0) {
            // Bounded by count - produced, so the value fits in int32_t.
            const int32_t want = static_cast<int32_t>(std::min<int64_t>(dataLeft, count - produced));
            const int32_t received = m_stream->readImmediate(destination + produced, want);
            if (received <= 0) break;
            m_chunks->takeData(static_cast<size_t>(received));
            produced += received;
            continue;
        }
        // m_pending is empty here, so it is refilled from its start.
        m_pending.resize(READ_SIZE);
        const int32_t received = m_stream->readImmediate(m_pending.data(), READ_SIZE);
        m_pending.resize(static_cast<size_t>(std::max(received, 0)));
        if (received <= 0) break;
    }
    if (m_chunks->isDone()) m_bodyComplete = true;
    return produced;
}

int32_t CHTTPResponse::readBody(void* destination, int32_t count) {
    if (!m_head || m_bodyComplete || count <= 0) return 0;
    auto* target = static_cast<uint8_t*>(destination);
    if (m_framing == Framing::Chunked) return readChunked(target, count);
    // Never reads past the declared length: with 100 bytes left and a count of 4096, at most 100
    // are read.
    if (m_framing == Framing::Length) count = static_cast<int32_t>(std::min<int64_t>(count, m_lengthLeft));
    int32_t taken = takePending(target, count);
    // A negative read result counts as zero bytes.
    if (taken < count) taken += std::max(m_stream->readImmediate(target + taken, count - taken), 0);
    if (m_framing == Framing::Length) {
        m_lengthLeft -= taken;
        if (m_lengthLeft == 0) m_bodyComplete = true;
    }
    return taken;
}

bool CHTTPResponse::isStreamEnded() {
    // The end of the stream counts only once every buffered byte has been taken.
    return m_pendingOffset == m_pending.size() && m_stream->isEndOfStream();
}

bool CHTTPResponse::isBodyComplete() {
    if (!m_head) return false;
    if (m_bodyComplete) return true;
    // Whatever the framing, the body counts as complete once the stream ends with nothing
    // buffered.
    if (isStreamEnded()) m_bodyComplete = true;
    return m_bodyComplete;
}

} // namespace peru::net
