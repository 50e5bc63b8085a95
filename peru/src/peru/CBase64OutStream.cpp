/*
 * Encodes bytes as unpadded base64 text for a target stream. Writes only collect raw bytes in an
 * in-memory buffer. flush encodes everything collected, writes it to the target followed by a zero
 * byte, and flushes the target. Position, size, closing and URI all come from the target, so they
 * describe the text and not the raw bytes.
 */
#include "peru/CBase64OutStream.h"

#include <climits>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/COutOfmemoryException.h"
#include "peru/CStreamClosedError.h"
#include "peru/IMemoryManager.h"
#include "peru/createObject.h"

#include "base64Alphabet.h"

namespace peru {

namespace {

constexpr int32_t RAW_CAPACITY = 1048576;

} // namespace

CBase64OutStream::CBase64OutStream(IOutStream* target, IMemoryManager* manager)
    : m_target(target),
      m_memoryManager(manager ? P<IMemoryManager>(manager) : createMemoryManager(__FILE__, __LINE__)) {
    if (!target) throw CInvalidArgError(String("CBase64OutStream"), String("target"));
    P<IMemoryBlock> block = m_memoryManager->createBlock(RAW_CAPACITY);
    block->setSize(0);
    m_raw = createObject<CMemoryIOStream>(__FILE__, __LINE__, block.get());
}

CBase64OutStream::~CBase64OutStream() {
    // A destructor cannot report a failure: a closed or failing target simply
    // does not get the final text.
    try {
        if (!m_target->isClosed()) flush();
    } catch (const CException&) {
    }
}

int64_t CBase64OutStream::getPosition() { return m_target->getPosition(); }
int64_t CBase64OutStream::getSize() { return m_target->getSize(); }
bool CBase64OutStream::isClosed() { return m_target->isClosed(); }
void CBase64OutStream::close() { m_target->close(); }
P<IURI> CBase64OutStream::getURI() { return m_target->getURI(); }

void CBase64OutStream::checkOpen() {
    if (m_target->isClosed()) throw CStreamClosedError();
}

void CBase64OutStream::write(const void* source, int32_t count) { writeSome(source, count); }

int32_t CBase64OutStream::writeSome(const void* source, int32_t count) {
    checkOpen();
    // A closed target is reported even for an empty write; a count of zero or less stores nothing.
    if (count <= 0) return 0;
    return m_raw->writeSome(source, count);
}

void CBase64OutStream::flush() {
    checkOpen();
    writeText();
    m_target->flush();
}

void CBase64OutStream::writeText() {
    P<IMemoryBlock> raw = m_raw->getMemoryBlock();
    const int64_t textLength = base64::unpaddedLength(raw->getSize());
    // The text length plus its zero byte must fit an int32, so a length of INT32_MAX or more is
    // refused.
    if (textLength >= INT32_MAX) throw COutOfmemoryException(String("Base64 text too long"));
    // The text and its terminating zero byte.
    P<IMemoryBlock> text = m_memoryManager->createBlock(static_cast<int32_t>(textLength) + 1);
    char* characters = reinterpret_cast<char*>(text->getData());
    base64::encodeUnpadded(raw->getData(), raw->getSize(), characters);
    // The encoder writes exactly textLength characters, and the block has room for one more, which
    // takes the terminator.
    characters[textLength] = '\0';
    m_target->write(characters, text->getSize());
}

} // namespace peru
