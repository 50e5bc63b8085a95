// Feeds arbitrary bytes to the Base64 input stream as its source text, read
// and skipped in pieces of changing sizes, with and without a shared memory
// manager. What it decodes must come back unchanged through the output
// stream and a second input stream; no input may make either stream throw.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "peru/CBase64InStream.h"
#include "peru/CBase64OutStream.h"
#include "peru/CMemoryIOStream.h"
#include "peru/IMemoryManager.h"
#include "peru/createObject.h"

namespace {

using namespace peru;

// Reads and skips in pieces; every byte read must be the one at its place in
// the whole decoded text, and the position must count both.
void checkPieces(const uint8_t* text, size_t size, const std::vector<uint8_t>& whole, IMemoryManager* manager,
                 uint8_t pieces) {
    P<CMemoryIOStream> source = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    if (size > 0) source->write(text, static_cast<int32_t>(size));
    source->seekFromBegin(0);
    P<CBase64InStream> stream = createObject<CBase64InStream>(__FILE__, __LINE__, source.get(), manager);
    uint8_t buffer[64];
    size_t at = 0;
    for (int round = 0;; ++round) {
        const int32_t piece = 1 + (pieces + round) % static_cast<int32_t>(sizeof buffer);
        const bool skipping = round % 3 == 2;
        const int32_t got = skipping ? stream->skipSome(piece) : stream->readSome(buffer, piece);
        if (got <= 0) break;
        if (at + static_cast<size_t>(got) > whole.size()) std::abort();
        if (!skipping && !std::equal(buffer, buffer + got, whole.begin() + static_cast<long>(at))) std::abort();
        at += static_cast<size_t>(got);
        if (stream->getPosition() != static_cast<int64_t>(at)) std::abort();
    }
    if (at != whole.size() || !stream->isEndOfStream()) std::abort();
}

std::vector<uint8_t> readAll(const uint8_t* text, size_t size, IMemoryManager* manager) {
    P<CMemoryIOStream> source = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    if (size > 0) source->write(text, static_cast<int32_t>(size));
    source->seekFromBegin(0);
    P<CBase64InStream> stream = createObject<CBase64InStream>(__FILE__, __LINE__, source.get(), manager);
    std::vector<uint8_t> all;
    uint8_t buffer[256];
    while (const int32_t got = stream->readSome(buffer, sizeof buffer)) all.insert(all.end(), buffer, buffer + got);
    return all;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& bytes, IMemoryManager* manager) {
    P<CMemoryIOStream> target = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    {
        P<CBase64OutStream> stream = createObject<CBase64OutStream>(__FILE__, __LINE__, target.get(), manager);
        if (!bytes.empty()) stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream->flush();
        target->close();
    }
    P<IMemoryBlock> block = target->getMemoryBlock();
    return std::vector<uint8_t>(block->getData(), block->getData() + block->getSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Buffers of 1 MiB come from the pools of this manager; a stream with a
    // manager of its own allocates them anew, which is slow under the
    // sanitizer, so only every eighth input takes that way.
    static const P<IMemoryManager> sharedManager = createMemoryManager(__FILE__, __LINE__);
    if (size < 1 || size > 65536) return 0;
    const uint8_t pieces = data[0];
    const uint8_t* text = data + 1;
    const size_t textSize = size - 1;
    IMemoryManager* const manager = (pieces & 7) == 0 ? nullptr : sharedManager.get();
    const std::vector<uint8_t> all = readAll(text, textSize, sharedManager.get());
    checkPieces(text, textSize, all, manager, pieces);
    const std::vector<uint8_t> encoded = encode(all, manager);
    if (encoded.empty() || encoded.back() != 0) std::abort();
    if (readAll(encoded.data(), encoded.size(), sharedManager.get()) != all) std::abort();
    return 0;
}
