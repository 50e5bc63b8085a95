/*
 * Pulls all data of an input stream into this output stream, through the caller's buffer or one of
 * its own, until the source reports its end. The abort query is asked before every read. An abort
 * returns quietly and keeps what was already written.
 */
#include "peru/IOutStream.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/IAbortQuery.h"
#include "peru/IInStream.h"

namespace peru {

void IOutStream::writeFrom(IInStream* source, void* buffer, int32_t bufferSize,
                           IAbortQuery* abort) {
    if (!source) throw CInvalidArgError(String("writeFrom"), String("source"), this);
    if (bufferSize <= 0) throw CInvalidArgError(String("writeFrom"), String("bufferSize"), this);
    // A source that is already at its end writes nothing and allocates no buffer.
    if (source->isEndOfStream()) return;
    std::unique_ptr<uint8_t[]> ownBuffer;
    if (!buffer) {
        ownBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize));
        buffer = ownBuffer.get();
    }
    do {
        if (abort && abort->isAbortRequested()) return;
        const int32_t count = source->readSome(buffer, bufferSize);
        // Only positive counts are written. Zero means nothing is ready yet, not the end, because
        // the end is judged by isEndOfStream alone.
        if (count > 0) {
            write(buffer, count);
        } else if (count == 0) {
            // The source has nothing ready yet: give it a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            throw CException(String("Input stream read error"), String());
        }
    } while (!source->isEndOfStream());
}

} // namespace peru
