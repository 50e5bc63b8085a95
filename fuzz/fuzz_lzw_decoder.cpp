// Feeds arbitrary bytes to the LZW decoder as GIF image data: the first byte
// picks the minimum code size (1 to 8), the rest arrives in pieces of up to
// 255 bytes as GIF sub-blocks do, and the decoded symbols are read back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "peru/CBitReader.h"
#include "peru/CBitWriter.h"
#include "peru/CException.h"
#include "peru/CLZWDecoder.h"
#include "peru/createObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size < 1 || size > 65536) return 0;
    const int32_t codeSize = data[0] % 8 + 1;
    const int32_t order = CBitReader::LEAST_SIGNIFICANT_FIRST;
    try {
        CLZWDecoder decoder(12, (1u << codeSize) - 1, -1, codeSize);
        P<CBitWriter> output = createObject<CBitWriter>(__FILE__, __LINE__, order, 8192);
        decoder.setOutput(output);
        std::vector<uint8_t> pending;
        int64_t startBit = 0;
        int64_t symbols = 0;
        for (size_t offset = 1; offset < size && !decoder.isFinished(); offset += 255) {
            const size_t end = offset + 255 < size ? offset + 255 : size;
            pending.insert(pending.end(), data + offset, data + end);
            const int32_t pendingSize = static_cast<int32_t>(pending.size());
            decoder.getReader().reset(pending.data(), pendingSize, order, startBit);
            symbols += decoder.decode(pendingSize);
            const int64_t position = decoder.getReader().getBitPosition();
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(position / 8));
            startBit = position % 8;
            // A small input can expand a thousandfold; stop at a generous image.
            if (output->getByteCount() > (1 << 24)) break;
        }
        CBitReader reader(output->getData(), output->getByteCount(), order, 0);
        for (int64_t i = 0; i < symbols; ++i) (void)reader.readBits(codeSize);
    } catch (const CException&) {
    }
    return 0;
}
