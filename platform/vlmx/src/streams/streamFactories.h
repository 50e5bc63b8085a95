#pragma once
#include <cstdint>

#include "vlmx/IManager.h"

namespace vlmx {
class IBlockReadStream;
class IMessageSink;
class IReadStream;
class IReadStreamCreator;
class IReadStreamLocator;
class IString;
}  // namespace vlmx

namespace vlmx::engine {

// The manager's stream factories. Each answers a new object with one
// reference for the caller, or null with the thread's last result set to
// "invalid argument" (or "out of memory"). Streams take a reference on every
// stream and context they are given; a context (may be null) lets its job
// cancel long reads.

// Without a release function the block must outlive the stream; with one the
// stream frees it when it goes. When the answer is null the block stays the
// caller's.
IReadStream* createMemoryReadStream(const void* data, int64_t size, IManager::BlockRelease release,
                                    IMessageSink* context);
IReadStream* createZeroReadStream(int64_t length, IMessageSink* context);
// length -1: up to the source's end. The range must lie inside the source.
IReadStream* createSubRangeReadStream(IReadStream* source, int64_t offset, int64_t length, IMessageSink* context);
// count 0 gives an empty stream; every part must know its length.
IReadStream* createConcatenatedReadStream(IReadStream* const* parts, int32_t count, IMessageSink* context);
// The producer runs at the first read; the release function (may be null)
// runs once when the stream goes, after the produced stream was released.
IReadStream* createCallbackReadStream(int64_t length, void* user, IManager::StreamProducer produce,
                                      IManager::StreamRelease release, IMessageSink* context);
// Reads a block stream through a buffer of bufferBlocks blocks (at least 1).
IReadStream* createBufferedBlockReadStream(IBlockReadStream* blocks, int32_t bufferBlocks, IMessageSink* context);
// The source's bytes held to the companion's length. Modes 2 and 3 read
// alike; a source that fails or ends early fails the stream in both.
IReadStream* createCombinedReadStream(IReadStream* source, IReadStream* companion, int32_t mode);
// A file by its UTF-8 path; null when it is not a readable regular file.
IReadStream* createFileReadStream(const char* path, IMessageSink* context);

// A locator for an absolute engine URL.
IReadStreamLocator* createReadStreamLocator(IString* url);
// A locator for name below the folder base names ("dir/" names a folder).
IReadStreamLocator* createRelativeReadStreamLocator(IReadStreamLocator* base, IString* name);
// The stream of a located source ("file:" URLs and "null:").
IReadStream* openLocatedReadStream(IReadStreamLocator* source, IMessageSink* context);
// The engine's default read-stream creator.
IReadStreamCreator* createReadStreamCreator(IMessageSink* context);

}  // namespace vlmx::engine
