#include "CPositionedReadStream.h"

#include <algorithm>

#include "vlmx/IMessageSink.h"

namespace {

// Long reads are cut into pieces of this size, the job asked before each.
constexpr int64_t kMaxPiece = 256 * 1024;
// The phase a stream passes when it asks about a cancel: it does not know
// which phase of the job reads it.
constexpr int32_t kAnyPhase = 0;

}  // namespace

CPositionedReadStream::CPositionedReadStream(int64_t length, vlmx::IMessageSink* context)
    : m_length(length), m_context(context) {
    if (m_context)
        m_context->AddRef();
}

CPositionedReadStream::~CPositionedReadStream() {
    if (m_context)
        m_context->Release();
}

uint32_t CPositionedReadStream::Read(void* buffer, uint32_t n) {
    if (m_failed || !buffer)
        return 0;
    const int64_t wanted = std::min<int64_t>({n, m_length - m_position, kMaxPiece});
    if (wanted <= 0)
        return 0;
    if (m_context && m_context->isCancelled(kAnyPhase)) {
        m_failed = true;
        return 0;
    }
    const uint32_t got = fetch(static_cast<uint8_t*>(buffer), static_cast<uint32_t>(wanted));
    // A source claiming more than it was asked for is not believed.
    if (got == 0 || got > wanted) {
        m_failed = true;
        return 0;
    }
    m_position += got;
    return got;
}

uint32_t CPositionedReadStream::ReadSome(void* buffer, uint32_t n) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < n) {
        const uint32_t got = Read(bytes + done, n - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool CPositionedReadStream::ReadEx(void* buffer, uint32_t n) {
    if (m_failed || n > m_length - m_position)
        return false;
    return n == 0 || ReadSome(buffer, n) == n;
}

bool CPositionedReadStream::Skip(int64_t n) {
    if (m_failed || n < 0 || n > m_length - m_position)
        return false;
    m_position += n;
    return true;
}

bool CPositionedReadStream::Rewind() {
    m_position = 0;
    m_failed = false;
    return true;
}

bool CPositionedReadStream::IsEndOfStream() { return m_failed || m_position >= m_length; }
bool CPositionedReadStream::HasError() { return m_failed; }
int64_t CPositionedReadStream::GetPosition() { return m_position; }
int64_t CPositionedReadStream::GetLength() { return m_length; }
bool CPositionedReadStream::reserved6() { return false; }
bool CPositionedReadStream::reserved11() { return false; }
