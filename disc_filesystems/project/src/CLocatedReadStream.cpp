/*
 * Constructor, destructor and QueryInterface of a stream wrapper that forwards reads to a held
 * stream and answers the locator interface with the locator it holds.
 */
#include "CLocatedReadStream.h"

using namespace vlmx;

namespace {

constexpr int32_t kStreamBaseId = 163;

}  // namespace

CLocatedReadStream::CLocatedReadStream(IReadStream* stream, IReadStreamLocator* locator)
    : m_stream(stream), m_locator(locator) {
    m_stream->AddRef();
    m_locator->AddRef();
}

CLocatedReadStream::~CLocatedReadStream() {
    m_locator->Release();
    m_stream->Release();
}

bool CLocatedReadStream::QueryInterface(int32_t id, void** out) {
    if (out && id == IReadStreamLocator::kId)
        return m_locator->QueryInterface(id, out);
    if (out && id == kStreamBaseId) {
        AddRef();
        *out = static_cast<IReadStream*>(this);
        return true;
    }
    return CInterface_Impl::QueryInterface(id, out);
}
