// Feeds arbitrary bytes to the HTTP response parser as a peer would send
// them: in pieces of sizes the input chooses, with waits in between, until
// the header and the body are complete or the parser gives up. Failures
// must be the framework's own errors, never a crash, a hang or a body
// longer than what came.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "peru/CException.h"
#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/createObject.h"
#include "peru/net/CHTTPResponse.h"

namespace {

using namespace peru;

// Hands out the data in pieces; every other call nothing has arrived.
class CPiecewiseInStream : public CObject, public virtual IInStream {
public:
    CPiecewiseInStream(const uint8_t* data, size_t size, uint8_t pieceSize)
        : m_data(data), m_size(size), m_pieceSize(size_t(pieceSize) + 1) {}

    int64_t getPosition() override { return int64_t(m_offset); }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    void read(void*, int32_t) override { throw CException(String("blocking read"), String("fuzz")); }
    int32_t readSome(void* destination, int32_t count) override { return readImmediate(destination, count); }
    int32_t readImmediate(void* destination, int32_t count) override {
        m_stall = !m_stall;
        if (m_stall || count <= 0) return 0;
        const size_t piece = std::min({m_pieceSize, m_size - m_offset, size_t(count)});
        std::copy(m_data + m_offset, m_data + m_offset + piece, static_cast<uint8_t*>(destination));
        m_offset += piece;
        return int32_t(piece);
    }
    void skip(int32_t) override {}
    int32_t skipSome(int32_t) override { return 0; }
    int32_t skipImmediate(int32_t) override { return 0; }
    bool isEndOfStream() override { return m_offset == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pieceSize;
    size_t m_offset = 0;
    bool m_stall = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 256 * 1024) return 0;
    P<CPiecewiseInStream> stream = createObject<CPiecewiseInStream>(__FILE__, __LINE__, data + 1, size - 1, data[0]);
    P<net::CHTTPResponse> response = createObject<net::CHTTPResponse>(__FILE__, __LINE__, stream);
    // Each round takes at least one byte or ends, so this bound is never
    // reached by a parser that makes progress.
    const size_t rounds = 4 * size + 16;
    try {
        size_t round = 0;
        while (!response->readHeader()) {
            if (++round > rounds) __builtin_trap();
        }
        size_t body = 0;
        uint8_t buffer[700];
        while (!response->isBodyComplete()) {
            body += size_t(response->readBody(buffer, sizeof buffer));
            if (body > size || ++round > rounds) __builtin_trap();
        }
    } catch (const CException&) {
    }
    return 0;
}
