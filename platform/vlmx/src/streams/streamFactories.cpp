/*
 * Builds the manager's streams and locators. Each factory checks its arguments first and answers
 * null with the last result "invalid argument" when they are refused. Most factories then
 * construct with a non-throwing new and pass the result through made, which turns a failed
 * allocation into "out of memory". The file, relative-locator and located-stream factories report
 * any null from their helper as "invalid argument" instead.
 */
#include "streams/streamFactories.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "streams/CBufferedBlockReadStream.h"
#include "streams/CCallbackReadStream.h"
#include "streams/CCombinedReadStream.h"
#include "streams/CConcatenatedReadStream.h"
#include "streams/CFileReadStream.h"
#include "streams/CMemoryReadStream.h"
#include "streams/CReadStreamCreator.h"
#include "streams/CReadStreamLocator.h"
#include "streams/CSubRangeReadStream.h"
#include "streams/CZeroReadStream.h"
#include "vlmx/IBlockReadStream.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// Larger blocks than this are no block device's; the read buffer of a block
// stream is held to kMaxBufferBytes, but always holds one block.
constexpr uint32_t kMaxBlockSize = 64u * 1024 * 1024;
constexpr int64_t kMaxBufferBytes = 16 * 1024 * 1024;

// Records "invalid argument" with no detail object and answers a null of the factory's own return
// type.
template <class T>
T* invalid() {
    CLastError::set(kResultInvalidArgument, nullptr);
    return nullptr;
}

// Passes a constructed object through unchanged; a null from the non-throwing new becomes "out of
// memory".
template <class T>
T* made(T* object) {
    if (!object)
        CLastError::set(kResultOutOfMemory, nullptr);
    return object;
}

}  // namespace

IReadStream* createMemoryReadStream(const void* data, int64_t size, IManager::BlockRelease release,
                                    IMessageSink* context) {
    // A null block is accepted only when its size is 0.
    if (size < 0 || (!data && size > 0))
        return invalid<IReadStream>();
    return made<IReadStream>(new (std::nothrow) CMemoryReadStream(data, size, release, context));
}

IReadStream* createZeroReadStream(int64_t length, IMessageSink* context) {
    if (length < 0)
        return invalid<IReadStream>();
    return made<IReadStream>(new (std::nothrow) CZeroReadStream(length, context));
}

IReadStream* createSubRangeReadStream(IReadStream* source, int64_t offset, int64_t length, IMessageSink* context) {
    // -1 is the only negative length accepted, and it means "up to the source's end".
    if (!source || offset < 0 || length < -1)
        return invalid<IReadStream>();
    // A negative source length means the length is unknown. Then a fixed window is checked only
    // for int64 overflow, and -1 is refused.
    const int64_t sourceLength = source->GetLength();
    if (length == -1) {
        // For a 1000-byte source, offset 200 gives length 800, offset 1000 gives an empty window,
        // and offset 1001 is refused.
        if (sourceLength < 0 || offset > sourceLength)
            return invalid<IReadStream>();
        length = sourceLength - offset;
    } else if (sourceLength >= 0 && (offset > sourceLength || length > sourceLength - offset)) {
        return invalid<IReadStream>();
    } else if (length > std::numeric_limits<int64_t>::max() - offset) {
        return invalid<IReadStream>();
    }
    return made<IReadStream>(new (std::nothrow) CSubRangeReadStream(source, offset, length, context));
}

IReadStream* createConcatenatedReadStream(IReadStream* const* parts, int32_t count, IMessageSink* context) {
    if (count < 0 || (!parts && count > 0))
        return invalid<IReadStream>();
    // The two vectors run in parallel, and starts gets one extra closing entry. Lengths 10, 0 and
    // 5 give starts 0, 10, 10, 15 and a total of 15, so part i spans starts[i] to starts[i+1].
    std::vector<IReadStream*> kept;
    std::vector<int64_t> starts;
    kept.reserve(static_cast<size_t>(count));
    starts.reserve(static_cast<size_t>(count) + 1);
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!parts[i])
            return invalid<IReadStream>();
        const int64_t length = parts[i]->GetLength();
        // Parts of unknown length are refused. The running total is checked against the int64
        // maximum before the length is added, so it cannot overflow.
        if (length < 0 || length > std::numeric_limits<int64_t>::max() - total)
            return invalid<IReadStream>();
        kept.push_back(parts[i]);
        starts.push_back(total);
        total += length;
    }
    starts.push_back(total);
    return made<IReadStream>(new (std::nothrow)
                                 CConcatenatedReadStream(std::move(kept), std::move(starts), total, context));
}

IReadStream* createCallbackReadStream(int64_t length, void* user, IManager::StreamProducer produce,
                                      IManager::StreamRelease release, IMessageSink* context) {
    if (length < 0 || !produce)
        return invalid<IReadStream>();
    return made<IReadStream>(new (std::nothrow) CCallbackReadStream(length, user, produce, release, context));
}

IReadStream* createBufferedBlockReadStream(IBlockReadStream* blocks, int32_t bufferBlocks, IMessageSink* context) {
    if (!blocks || bufferBlocks < 1)
        return invalid<IReadStream>();
    // The block stream's reported length must equal blockCount * blockSize exactly. The division
    // test before the product keeps that multiplication inside int64.
    const uint32_t blockSize = blocks->getBlockSize();
    const int64_t blockCount = blocks->getBlockCount();
    const int64_t length = blocks->getLength();
    if (blockSize == 0 || blockSize > kMaxBlockSize || blockCount < 0 ||
        blockCount > std::numeric_limits<int64_t>::max() / blockSize || length != blockCount * blockSize) {
        return invalid<IReadStream>();
    }
    // 4096-byte blocks allow 16 MiB / 4096 = 4096 buffered blocks. A 64 MiB block gives 0 by
    // division, which is raised to 1, so the buffer always holds a block.
    const int64_t maxBlocks = std::max<int64_t>(1, kMaxBufferBytes / blockSize);
    // The caller's count is clamped down rather than refused: 10000 requested with 4096-byte
    // blocks becomes 4096.
    const auto buffered = static_cast<int32_t>(std::min<int64_t>(bufferBlocks, maxBlocks));
    return made<IReadStream>(new (std::nothrow)
                                 CBufferedBlockReadStream(blocks, blockSize, length, buffered, context));
}

IReadStream* createCombinedReadStream(IReadStream* source, IReadStream* companion, int32_t) {
    // The companion must report a known length; the source's length is not checked.
    if (!source || !companion || companion->GetLength() < 0)
        return invalid<IReadStream>();
    return made<IReadStream>(new (std::nothrow) CCombinedReadStream(source, companion));
}

IReadStream* createFileReadStream(const char* path, IMessageSink* context) {
    if (!path)
        return invalid<IReadStream>();
    // A failed open is reported as "invalid argument" whatever the reason.
    IReadStream* stream = CFileReadStream::open(path, context);
    if (!stream)
        return invalid<IReadStream>();
    return stream;
}

IReadStreamLocator* createReadStreamLocator(IString* url) {
    // An empty URL is refused as well as a null one.
    if (!url || url->getLength() == 0)
        return invalid<IReadStreamLocator>();
    return made<IReadStreamLocator>(new (std::nothrow) CReadStreamLocator(url));
}

IReadStreamLocator* createRelativeReadStreamLocator(IReadStreamLocator* base, IString* name) {
    // Any null from relativeTo, including for null arguments, is reported as "invalid argument".
    IReadStreamLocator* locator = CReadStreamLocator::relativeTo(base, name);
    if (!locator)
        return invalid<IReadStreamLocator>();
    return locator;
}

IReadStream* openLocatedReadStream(IReadStreamLocator* source, IMessageSink* context) {
    if (!source)
        return invalid<IReadStream>();
    // The name string is released once its text has gone to openUrl, whether or not a stream
    // opened.
    IString* url = source->getName();
    IReadStream* stream = url ? CReadStreamCreator::openUrl(url->getText(), context) : nullptr;
    if (url)
        url->Release();
    if (!stream)
        return invalid<IReadStream>();
    return stream;
}

IReadStreamCreator* createReadStreamCreator(IMessageSink* context) {
    // The context may be null; the only failure reported is "out of memory".
    return made<IReadStreamCreator>(new (std::nothrow) CReadStreamCreator(context));
}

}  // namespace vlmx::engine
