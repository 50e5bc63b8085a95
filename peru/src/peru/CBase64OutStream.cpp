#include "peru/CBase64OutStream.h"

#include <climits>
#include <vector>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/COutOfmemoryException.h"
#include "peru/CStreamClosedError.h"
#include "peru/createObject.h"

#include "base64Alphabet.h"

namespace peru {

namespace {

constexpr int32_t RAW_CAPACITY = 1048576;

} // namespace

CBase64OutStream::CBase64OutStream(IOutStream* target, IMemoryManager* manager)
    : m_target(target) {
    if (!target) throw CInvalidArgError(String("CBase64OutStream"), String("target"));
    if (manager) throw CMethodNotImplementedError(String("CBase64OutStream"));
    P<CMemoryBlock> block = createObject<CMemoryBlock>(__FILE__, __LINE__, RAW_CAPACITY);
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
    if (count <= 0) return 0;
    return m_raw->writeSome(source, count);
}

void CBase64OutStream::flush() {
    checkOpen();
    writeText();
    m_target->flush();
}

void CBase64OutStream::writeText() {
    using base64::ALPHABET;
    P<IMemoryBlock> block = m_raw->getMemoryBlock();
    const uint8_t* data = block->getData();
    const int64_t length = block->getSize();
    const int64_t textLength = (8 * length + 5) / 6;
    if (textLength >= INT32_MAX) throw COutOfmemoryException(String("Base64 text too long"));
    std::vector<char> text;
    text.reserve(static_cast<size_t>(textLength) + 1);
    const int64_t whole = length / 3 * 3;
    for (int64_t i = 0; i < whole; i += 3) {
        const uint8_t b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        text.push_back(ALPHABET[b0 >> 2]);
        text.push_back(ALPHABET[((b0 & 3) << 4) | (b1 >> 4)]);
        text.push_back(ALPHABET[((b1 & 15) << 2) | (b2 >> 6)]);
        text.push_back(ALPHABET[b2 & 63]);
    }
    const int64_t leftOver = length - whole;
    if (leftOver == 1) {
        const uint8_t b0 = data[whole];
        text.push_back(ALPHABET[b0 >> 2]);
        text.push_back(ALPHABET[(b0 & 3) << 4]);
    } else if (leftOver == 2) {
        const uint8_t b0 = data[whole], b1 = data[whole + 1];
        text.push_back(ALPHABET[b0 >> 2]);
        text.push_back(ALPHABET[((b0 & 3) << 4) | (b1 >> 4)]);
        text.push_back(ALPHABET[(b1 & 15) << 2]);
    }
    text.push_back('\0');
    m_target->write(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace peru
