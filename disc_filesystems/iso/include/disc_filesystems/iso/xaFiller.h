#pragma once
#include <cstdint>

namespace vlmx {
class IMessageSink;
class IReadStream;
}  // namespace vlmx

// The filler of the gaps between the extents of a CD-ROM XA image (a filler
// factory of CExtentSpaceMap::compose). user is the engine manager
// (vlmx::IManager*) that makes the zero and concatenation streams; null means
// the builder's manager. Answers a stream of exactly length bytes with one
// reference, or null when a stream could not be made: raw zeros up to the
// next sector boundary when offset lies inside a sector (after a stream
// placed without XA wrapping), then zero-data Form 1 sectors (mode 0x108).
vlmx::IReadStream* createXAFiller(void* user, int64_t offset, int64_t length, int32_t blockSize,
                                  vlmx::IMessageSink* context);
