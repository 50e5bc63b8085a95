/*
 * Copies an input stream to an output stream through one buffer, letting a listener follow the
 * progress and cancel.
 */
#include "peru/copyStream.h"

#include <vector>

#include "peru/CException.h"

namespace peru {

namespace {
constexpr int32_t DEFAULT_BUFFER_SIZE = 65536;
}

bool copyStream(IInStream* input, IOutStream* output,
                const P<ICopyFileProgessListener>& listener, int32_t bufferSize) {
    // A size below 1 selects the 64 KiB default.
    if (bufferSize < 1) bufferSize = DEFAULT_BUFFER_SIZE;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    const int64_t total = input->getSize();
    // An input already at its end succeeds without a read or a listener call.
    if (input->isEndOfStream()) return true;
    for (;;) {
        const int32_t got = input->readSome(buffer.data(), bufferSize);
        if (got < 0) throw CException(String("Input stream read error"), null);
        // Progress is reported before the chunk is written; if the listener refuses, the bytes
        // just read are dropped and false is returned.
        if (listener && !listener->onProgress(input->getPosition(), total)) return false;
        if (got > 0) output->write(buffer.data(), got);
        if (input->isEndOfStream()) return true;
    }
}

} // namespace peru
