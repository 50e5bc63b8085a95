#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IBlockReadStream;
class IMemoryAllocator;
class IMessageSink;
class IReadStream;
class IReadStreamLocator;
class IString;

// The engine's manager: the factory of strings, streams, locators and blocks
// that every caller of the engine starts from. Besides its own id it answers
// the job context (19); further services by id come with their callers.
class IManager : public IInterface {
public:
    static constexpr int32_t kId = 1;

    // Frees a memory block that a memory stream was given.
    using BlockRelease = void (*)(void* block);
    // A callback stream's producer: called when the stream is first read,
    // answers the stream that delivers the bytes (one reference).
    using StreamProducer = IReadStream* (*)(void* user);
    // A callback stream's releaser: called when the stream goes.
    using StreamRelease = void (*)(void* user);

    // 8-bit text in the system code page; length -1: up to the terminator.
    virtual IString* createString(const char* text, int32_t length) = 0;  // op1
    virtual IString* createWideString(const char16_t* text, int32_t length) = 0;  // op2
    // The temporary-block allocator, with one reference.
    virtual IMemoryAllocator* getAllocator() = 0;  // op3
    // A read stream over size bytes at data; the release function (may be
    // null) frees the block when the stream goes.
    virtual IReadStream* createMemoryStream(const void* data, int64_t size, BlockRelease release,
                                            IMessageSink* context) = 0;  // op4
    virtual IReadStream* createZeroStream(int64_t length, IMessageSink* context) = 0;  // op5
    // length -1: up to the source's end.
    virtual IReadStream* createSubStream(IReadStream* source, int64_t offset, int64_t length,
                                         IMessageSink* context) = 0;  // op6
    virtual IReadStream* createConcatStream(IReadStream* const* parts, int32_t count, IMessageSink* context) = 0;  // op7
    virtual IReadStream* createCallbackStream(int64_t length, void* user, StreamProducer produce,
                                              StreamRelease release, IMessageSink* context) = 0;  // op8
    // Reads a block stream through a buffer of bufferBlocks blocks.
    virtual IReadStream* createStreamFromBlocks(IBlockReadStream* blocks, int32_t bufferBlocks,
                                                IMessageSink* context) = 0;  // op9
    // A file's data with its companion stream of the same length; mode 2 or 3.
    virtual IReadStream* createCombinedStream(IReadStream* source, IReadStream* companion, int32_t mode) = 0;  // op10
    // A locator for the source named by url; the flags are passed on by the
    // callers as they got them (absolute sources use flag 1).
    virtual IReadStreamLocator* createLocator(IString* url, int32_t flags1, int32_t flags2, int32_t flags3,
                                              int32_t flags4) = 0;  // op11
    // A locator for name below base ("dir/" names a folder).
    virtual IReadStreamLocator* createRelativeLocator(IReadStreamLocator* base, IString* name) = 0;  // op12
    virtual IReadStream* openReadStream(IReadStreamLocator* source) = 0;  // op13
    virtual IInterface* openObject(IString* name, int32_t value1, int32_t value2, int32_t value3) = 0;  // op14
    virtual IReadStream* createStreamOverObject(IInterface* object, int32_t value1, int32_t value2) = 0;  // op15
    virtual int32_t reserved16() = 0;  // op16
    virtual int32_t reserved17() = 0;  // op17
    virtual int32_t reserved18() = 0;  // op18
    virtual int32_t reserved19() = 0;  // op19
    virtual int32_t reserved20() = 0;  // op20
    virtual int32_t reserved21() = 0;  // op21
    virtual int32_t reserved22() = 0;  // op22
    virtual int32_t reserved23() = 0;  // op23
    // The file format registered under name (id 70), with one reference.
    virtual IInterface* findFileFormat(const char* name, int32_t length) = 0;  // op24
    // A location object for a file or folder path.
    virtual IInterface* createLocation(const char16_t* path, int32_t length) = 0;  // op25

protected:
    virtual ~IManager() = default;
};

}  // namespace vlmx
