/*
 * Collects bytes written as an output stream in a memory stream over a memory block, then hands
 * them back as a String (read as UTF-8 or in the code page) or as a copy of the bytes.
 * m_writtenBytes counts what each write took and bounds every read of the block's data, apart from
 * the stream's own position.
 */
#include "peru/CStringOutStream.h"

#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

constexpr int32_t DEFAULT_INITIAL_SIZE = 65535;

} // namespace

CStringOutStream::CStringOutStream(int32_t initialSize) {
    if (initialSize < 0) throw CInvalidArgError(String("CStringOutStream"), String("initialSize"));
    // Zero selects DEFAULT_INITIAL_SIZE, so CStringOutStream(0) starts with a block of 65535
    // bytes. Negative sizes were rejected above.
    const int32_t size = initialSize == 0 ? DEFAULT_INITIAL_SIZE : initialSize;
    m_stream = createMemoryIOStream(createObject<CMemoryBlock>(__FILE__, __LINE__, size));
}

CStringOutStream::~CStringOutStream() = default;

// The memory stream checks the count before anything is written, so a
// refused write leaves the count as it was.
void CStringOutStream::write(const void* source, int32_t count) {
    m_stream->write(source, count);
    m_writtenBytes += count;
}

int32_t CStringOutStream::writeSome(const void* source, int32_t count) {
    const int32_t taken = m_stream->writeSome(source, count);
    // Only the bytes the stream actually took are counted, so a partial write adds less than
    // count.
    m_writtenBytes += taken;
    return taken;
}

void CStringOutStream::flush() {
    m_stream->flush();
}

int64_t CStringOutStream::getPosition() {
    return m_stream->getPosition();
}

int64_t CStringOutStream::getSize() {
    return m_writtenBytes;
}

bool CStringOutStream::isClosed() {
    return m_closed;
}

void CStringOutStream::close() {
    m_closed = true;
}

P<IURI> CStringOutStream::getURI() {
    return nullptr;
}

const char* CStringOutStream::writtenText() const {
    // Readers here pair this data with m_writtenBytes rather than relying on a terminator.
    return reinterpret_cast<const char*>(m_stream->getMemoryBlock()->getData());
}

String CStringOutStream::getString() const {
    return wcharStringFromUTF8(writtenText(), m_writtenBytes);
}

String CStringOutStream::getCPString() const {
    return stringFromCP(writtenText(), m_writtenBytes);
}

P<IMemoryBlock> CStringOutStream::getWrittenBytes() const {
    // With nothing written the source is null, so the copy is an empty block.
    return createObject<CMemoryBlock>(__FILE__, __LINE__, m_writtenBytes, m_writtenBytes ? writtenText() : nullptr);
}

} // namespace peru
