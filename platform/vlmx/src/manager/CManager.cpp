#include "manager/CManager.h"

#include "core/CEngineString.h"
#include "core/CLastError.h"
#include "core/CMemoryAllocator.h"
#include "core/resultCodes.h"
#include "manager/CJobContext.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStreamCreator.h"

namespace vlmx::engine {
namespace {

template <class T>
T* notSupported() {
    CLastError::set(kResultNotSupported, nullptr);
    return nullptr;
}

template <class T>
T* orInvalidArgument(T* result) {
    if (!result)
        CLastError::set(kResultInvalidArgument, nullptr);
    return result;
}

}  // namespace

CManager::CManager()
    : m_context(new CJobContext()),
      m_allocator(new CMemoryAllocator()),
      m_streamCreator(createReadStreamCreator(nullptr)) {}

CManager::~CManager() {
    if (m_streamCreator)
        m_streamCreator->Release();
    m_allocator->Release();
    m_context->Release();
}

bool CManager::QueryInterface(int32_t id, void** out) {
    if (id == IMessageSink::kId && out) {
        m_context->AddRef();
        *out = static_cast<IMessageSink*>(m_context);
        return true;
    }
    if (id == IReadStreamCreator::kId && out && m_streamCreator) {
        m_streamCreator->AddRef();
        *out = m_streamCreator;
        return true;
    }
    return TEngineObject::QueryInterface(id, out);
}

IString* CManager::createString(const char* text, int32_t length) {
    return orInvalidArgument<IString>(CEngineString::fromText(text, length));
}

IString* CManager::createWideString(const char16_t* text, int32_t length) {
    return orInvalidArgument<IString>(CEngineString::fromWideText(text, length));
}

IMemoryAllocator* CManager::getAllocator() {
    m_allocator->AddRef();
    return m_allocator;
}

IReadStream* CManager::createMemoryStream(const void* data, int64_t size, BlockRelease release,
                                        IMessageSink* context) {
    return createMemoryReadStream(data, size, release, context);
}

IReadStream* CManager::createZeroStream(int64_t length, IMessageSink* context) {
    return createZeroReadStream(length, context);
}

IReadStream* CManager::createSubStream(IReadStream* source, int64_t offset, int64_t length, IMessageSink* context) {
    return createSubRangeReadStream(source, offset, length, context);
}

IReadStream* CManager::createConcatStream(IReadStream* const* parts, int32_t count, IMessageSink* context) {
    return createConcatenatedReadStream(parts, count, context);
}

IReadStream* CManager::createCallbackStream(int64_t length, void* user, StreamProducer produce, StreamRelease release,
                                          IMessageSink* context) {
    return createCallbackReadStream(length, user, produce, release, context);
}

IReadStream* CManager::createStreamFromBlocks(IBlockReadStream* blocks, int32_t bufferBlocks, IMessageSink* context) {
    return createBufferedBlockReadStream(blocks, bufferBlocks, context);
}

IReadStream* CManager::createCombinedStream(IReadStream* source, IReadStream* companion, int32_t mode) {
    return createCombinedReadStream(source, companion, mode);
}

IReadStreamLocator* CManager::createLocator(IString* url, int32_t, int32_t, int32_t, int32_t) {
    return createReadStreamLocator(url);
}

IReadStreamLocator* CManager::createRelativeLocator(IReadStreamLocator* base, IString* name) {
    return createRelativeReadStreamLocator(base, name);
}

IReadStream* CManager::openReadStream(IReadStreamLocator* source) {
    return openLocatedReadStream(source, nullptr);
}

IInterface* CManager::openObject(IString*, int32_t, int32_t, int32_t) {
    return notSupported<IInterface>();
}

IReadStream* CManager::createStreamOverObject(IInterface*, int32_t, int32_t) {
    return notSupported<IReadStream>();
}

int32_t CManager::reserved16() { return 0; }
int32_t CManager::reserved17() { return 0; }
int32_t CManager::reserved18() { return 0; }
int32_t CManager::reserved19() { return 0; }
int32_t CManager::reserved20() { return 0; }
int32_t CManager::reserved21() { return 0; }
int32_t CManager::reserved22() { return 0; }
int32_t CManager::reserved23() { return 0; }

IInterface* CManager::findFileFormat(const char*, int32_t) {
    return notSupported<IInterface>();
}

IInterface* CManager::createLocation(const char16_t*, int32_t) {
    return notSupported<IInterface>();
}

}  // namespace vlmx::engine
