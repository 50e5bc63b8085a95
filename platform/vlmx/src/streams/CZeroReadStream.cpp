/*
 * Supplies a given length of zero bytes; every fetch fills the whole request and reports it all
 * read.
 */
#include "streams/CZeroReadStream.h"

#include <cstring>

namespace vlmx::engine {

CZeroReadStream::CZeroReadStream(int64_t length, IMessageSink* context) : CReadStreamBase(length, context) {}

uint32_t CZeroReadStream::fetch(void* buffer, uint32_t n) {
    std::memset(buffer, 0, n);
    return n;
}

}  // namespace vlmx::engine
