#include "peru/chf/CReadStream2ChfStream.h"

#include <algorithm>

#include "peru/chf/CChunkFileError.h"
#include "vlmx/IReadStream.h"

namespace {

// The engine skips at most this many bytes at once.
constexpr int64_t MAX_SKIP = 2147483647;

} // namespace

CReadStream2ChfStream::CReadStream2ChfStream(vlmx::IReadStream* stream) : m_stream(stream) {
    if (!m_stream) chf::fail();
    m_stream->AddRef();
}

CReadStream2ChfStream::~CReadStream2ChfStream() {
    m_stream->Release();
}

int64_t CReadStream2ChfStream::getPosition() {
    return m_stream->GetPosition();
}

int64_t CReadStream2ChfStream::getSize() {
    return m_stream->GetLength();
}

// A target behind the end would otherwise never be reached: the engine
// refuses to skip past its end.
void CReadStream2ChfStream::seek(int64_t position) {
    if (position < 0) chf::fail();
    for (;;) {
        const int64_t distance = position - m_stream->GetPosition();
        if (distance == 0) return;
        const bool moved = distance < 0 ? m_stream->Rewind() : m_stream->Skip(std::min(distance, MAX_SKIP));
        if (!moved) chf::fail();
    }
}

void CReadStream2ChfStream::read(void* data, int32_t count) {
    if (count < 0) chf::fail();
    if (!m_stream->ReadEx(data, static_cast<uint32_t>(count))) chf::fail();
}

void CReadStream2ChfStream::write(const void*, int32_t) {
    chf::fail();
}

void CReadStream2ChfStream::setSize(int64_t) {
    chf::fail();
}

void CReadStream2ChfStream::extendTo(int64_t) {
    chf::fail();
}
