#include "peru/IInStream.h"

#include <cstdint>
#include <memory>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/IAbortQuery.h"
#include "peru/IOutStream.h"

namespace peru {

void IInStream::copyTo(IOutStream* target, void* buffer, int32_t bufferSize, IAbortQuery* abort) {
    // Without a target or with an empty buffer the loop below could never end.
    if (!target) throw CInvalidArgError(String("copyTo"), String("target"), this);
    if (bufferSize <= 0) throw CInvalidArgError(String("copyTo"), String("bufferSize"), this);
    std::unique_ptr<uint8_t[]> ownBuffer;
    if (!buffer) {
        ownBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize));
        buffer = ownBuffer.get();
    }
    while (!isEndOfStream()) {
        if (abort && abort->isAbortRequested()) return;
        const int32_t count = readSome(buffer, bufferSize);
        // A failing source must not hand a negative count to the target.
        if (count < 0) throw CException(String("Input stream read error"), String());
        target->write(buffer, count);
    }
}

} // namespace peru
