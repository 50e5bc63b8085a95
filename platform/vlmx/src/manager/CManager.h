#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IManager.h"

namespace vlmx {
class IReadStreamCreator;
}

namespace vlmx::engine {

class CJobContext;
class CMemoryAllocator;

// The engine's manager. It makes strings, temporary blocks, streams and
// locators, and holds the default job context (id 19) and read-stream creator
// (id 47). Operations the engine does not offer yet answer null with the last
// result "not supported".
class CManager final : public TEngineObject<IManager, IManager::kId> {
public:
    CManager();

    // Without a reference: the context lives as long as the manager.
    CJobContext* getJobContext() const { return m_context; }

    bool QueryInterface(int32_t id, void** out) override;

    IString* createString(const char* text, int32_t length) override;
    IString* createWideString(const char16_t* text, int32_t length) override;
    IMemoryAllocator* getAllocator() override;
    IReadStream* createMemoryStream(const void* data, int64_t size, BlockRelease release,
                                    IMessageSink* context) override;
    IReadStream* createZeroStream(int64_t length, IMessageSink* context) override;
    IReadStream* createSubStream(IReadStream* source, int64_t offset, int64_t length,
                                 IMessageSink* context) override;
    IReadStream* createConcatStream(IReadStream* const* parts, int32_t count, IMessageSink* context) override;
    IReadStream* createCallbackStream(int64_t length, void* user, StreamProducer produce, StreamRelease release,
                                      IMessageSink* context) override;
    IReadStream* createStreamFromBlocks(IBlockReadStream* blocks, int32_t bufferBlocks,
                                        IMessageSink* context) override;
    IReadStream* createCombinedStream(IReadStream* source, IReadStream* companion, int32_t mode) override;
    IReadStreamLocator* createLocator(IString* url, int32_t flags1, int32_t flags2, int32_t flags3,
                                      int32_t flags4) override;
    IReadStreamLocator* createRelativeLocator(IReadStreamLocator* base, IString* name) override;
    IReadStream* openReadStream(IReadStreamLocator* source) override;
    IInterface* openObject(IString* name, int32_t value1, int32_t value2, int32_t value3) override;
    IReadStream* createStreamOverObject(IInterface* object, int32_t value1, int32_t value2) override;
    int32_t reserved16() override;
    int32_t reserved17() override;
    int32_t reserved18() override;
    int32_t reserved19() override;
    int32_t reserved20() override;
    int32_t reserved21() override;
    int32_t reserved22() override;
    int32_t reserved23() override;
    IInterface* findFileFormat(const char* name, int32_t length) override;
    IInterface* createLocation(const char16_t* path, int32_t length) override;

private:
    ~CManager() override;

    CJobContext* m_context;
    CMemoryAllocator* m_allocator;
    IReadStreamCreator* m_streamCreator;
};

}  // namespace vlmx::engine
