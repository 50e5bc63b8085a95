// Feeds arbitrary bytes to the JPEG loader, once on a seekable stream and once
// on one that cannot go back. Failures must be framework errors or null,
// never a crash or a read outside the data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CEndOfStreamError.h"
#include "peru/CException.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/CURI.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/format/jpg/CJPGLoader.h"

namespace {

// Hands the bytes out once, in pieces of at most 7 bytes.
class CForwardStream : public peru::CObject, public virtual peru::IInStream {
public:
    // Keeps the caller's pointer without copying, so the bytes must outlive the stream.
    CForwardStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int64_t getPosition() override { return int64_t(m_position); }
    int64_t getSize() override { return int64_t(m_size); }
    bool isClosed() override { return false; }
    void close() override {}
    peru::P<peru::IURI> getURI() override { return nullptr; }
    // The data comes from a single readSome call, so any count above 7, or one past the end,
    // throws CEndOfStreamError.
    void read(void* destination, int32_t count) override {
        if (readSome(destination, count) != count) throw peru::CEndOfStreamError();
    }
    int32_t readSome(void* destination, int32_t count) override {
        // A negative count reads nothing. A request for 100 bytes with 10 left yields 7, then 3,
        // then 0.
        const size_t n = std::min({size_t(count < 0 ? 0 : count), m_size - m_position, size_t(7)});
        std::copy_n(m_data + m_position, n, static_cast<uint8_t*>(destination));
        m_position += n;
        return int32_t(n);
    }
    int32_t readImmediate(void* destination, int32_t count) override { return readSome(destination, count); }
    void skip(int32_t count) override {
        if (skipSome(count) != count) throw peru::CEndOfStreamError();
    }
    // Skips are not capped at 7 bytes and stop at the end of the data. The position only ever
    // moves forward.
    int32_t skipSome(int32_t count) override {
        const size_t n = std::min(size_t(count < 0 ? 0 : count), m_size - m_position);
        m_position += n;
        return int32_t(n);
    }
    int32_t skipImmediate(int32_t count) override { return skipSome(count); }
    bool isEndOfStream() override { return m_position >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// A null result is accepted. A returned image must be RGBA with a buffer of at least 3 bytes per
// pixel of its declared size. The product is formed in 64 bits.
void check(const peru::P<peru::gui::IImage>& image) {
    if (!image) return;
    auto* rgba = peru::tryCast<peru::gui::IRGBAImage>(image.get());
    const peru::gui::CSize size = image->getSize();
    if (!rgba || int64_t(size.width) * size.height * 3 > rgba->getBufferSize()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 262144) return 0;
    // The same loader object serves both streams.
    P<gui::format::jpg::CJPGLoader> loader = createObject<gui::format::jpg::CJPGLoader>(__FILE__, __LINE__);
    try {
        P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String("file:///fuzz/input.jpg"));
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__, nullptr, uri.get());
        // An empty input writes nothing, leaving the stream empty.
        if (size) stream->write(data, static_cast<int32_t>(size));
        stream->seekFromBegin(0);
        check(loader->tryLoadImage(stream.get(), nullptr, true));
    } catch (const CException&) {
    }
    // The second pass reads the same bytes in 7-byte pieces with no way back. Its own try block
    // lets it run even when the first pass threw.
    try {
        P<CForwardStream> stream = createObject<CForwardStream>(__FILE__, __LINE__, data, size);
        check(loader->tryLoadImage(stream.get(), nullptr, true));
    } catch (const CException&) {
    }
    return 0;
}
